#pragma once
// The commands that look at a running game and set up its store, over any App: the headless
// driver and the web page answer them alike, so tests find objects and state the same way.
#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/App.h"
#include "ui/Describe.h"

namespace kv {

class Console;

// Where the commands print: the driver's output stream, the page's answer. Not a stream
// itself, so that the web build carries none of the C++ library's locale code.
class ConsoleOut {
  public:
    virtual ~ConsoleOut() = default;
    virtual void write(std::string_view text) = 0;

    ConsoleOut& operator<<(std::string_view s) {
        write(s);
        return *this;
    }
    ConsoleOut& operator<<(const char* s) { return *this << std::string_view(s); }
    ConsoleOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, bool>) ConsoleOut&
    operator<<(T v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return *this << std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
    }
};

struct ConsoleCommand {
    const char* name;
    const char* args;  // as --help shows them; "" when it takes none
    const char* help;  // "": listed with the next command, on its line; a line break continues
    void (Console::*run)(const std::string& arg);
};

class Console {
  public:
    Console(App& app, SettingsStore& store, ConsoleOut& out)
        : app_(app), store_(store), out_(out) {}

    // The log lines since the last call, for `log`.
    std::function<std::vector<std::string>()> takeLog;
    // What is shown, as assistive technology reads it; the focused item of it, if any; a key
    // pressed on a physical keyboard (Tab, ShiftTab, arrows, Space, Enter, letters).
    std::function<Description()> describeShown;
    std::function<const Described*()> focusedItem;
    std::function<bool(const std::string&)> keyDown;
    // Screen pixels per unit that `rect` reports in: the web page's CSS pixels are larger.
    float rectUnit = 1;

    // Runs the command when it is one of ours; false when it is not.
    bool dispatch(const std::string& cmd, const std::string& arg);
    static const ConsoleCommand* find(std::string_view name);

    void error(const std::string& what);
    // The object a name addresses: a controller field, Class.field, cell[N], arrowPrev.
    Object* resolve(const std::string& name);
    // resolve, with an error printed when it finds nothing.
    Object* fieldObject(const std::string& name);
    // The script a component path names, and the field after it: "Spawner.rok",
    // "cell[N].text". Null when the name is a plain controller field.
    Behaviour* scriptField(const std::string& name, std::string& field, bool& isPath);
    // The calendar grid's cells, day 1 first; none before the calendar is built.
    std::vector<std::unique_ptr<Object>>* cells();
    // The controller field an object is bound to, else its name.
    std::string fieldName(const Object& o);

    // The commands' handlers; the table names them.
    void screen(const std::string&);
    void call(const std::string& arg);
    void resolution(const std::string& arg);
    void position(const std::string& arg);
    void storeInt(const std::string& key);
    void storeFloat(const std::string& key);
    void storeText(const std::string& key);
    void setInt(const std::string& arg);
    void setFloat(const std::string& arg);
    void setText(const std::string& arg);
    void deleteKey(const std::string& key);
    void deleteAll(const std::string&);
    void storeState(const std::string&);
    void takeOver(const std::string&);
    void text(const std::string& arg);
    void color(const std::string& arg);
    void shown(const std::string& arg);
    void interactable(const std::string& arg);
    void value(const std::string& arg);
    void sprite(const std::string& arg);
    void field(const std::string& arg);
    void cellCount(const std::string&);
    void log(const std::string&);
    void rect(const std::string& arg);
    void hit(const std::string& arg);
    void describe(const std::string&);
    void focused(const std::string&);
    void key(const std::string& name);

  private:
    Behaviour* script(std::string_view kind);
    Object* cellOf(const std::string& name, std::string& rest);
    bool present(const std::string& key);
    bool keyValue(const char* cmd, const std::string& arg, std::string& key, std::string& v);

    App& app_;
    SettingsStore& store_;
    ConsoleOut& out_;
};

// The name store-state prints.
const char* storeStateName(StoreState s);
// Texts print on one line: a line break as \n, a backslash as \\.
std::string escapeLine(const std::string& s);
// The whole text is a decimal integer.
bool parseWhole(const std::string& s, int& out);

}  // namespace kv
