#pragma once
// Building a screen from its layout file (layouts/*.json). Used by the app, not by game code.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/Screen.h"

namespace kv {

// A layout that is malformed, or binds what the controller does not have (or misses what it
// needs). The message names the file and the field.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using ScriptFactory = std::function<std::unique_ptr<Behaviour>(std::string_view name)>;

// What a component that draws itself reads from its entry in a layout ({"ring": {...}}): a
// value of the wrong type, or one the component refuses, fails the load naming the file, the
// object and the key.
class ComponentFields {
  public:
    virtual ~ComponentFields() = default;
    virtual bool has(std::string_view key) const = 0;
    virtual float number(std::string_view key, float otherwise) const = 0;
    virtual Color color(std::string_view key, Color otherwise) const = 0;
    virtual std::string text(std::string_view key, std::string otherwise) const = 0;
    [[noreturn]] virtual void refuse(std::string_view key, const std::string& why) const = 0;
};
using DrawingReader = std::function<std::unique_ptr<Drawing>(const ComponentFields&)>;
// Makes `key` a component of every layout read from now on; a key the reader knows already is
// refused (false).
bool addDrawingComponent(std::string key, DrawingReader read);

class LayoutBinder;

struct LoadedLayout {
    std::string file;
    std::string controller;  // class name of the screen's controller
    std::unique_ptr<Object> root;
    std::map<std::string, std::unique_ptr<Object>> templates;
    std::unique_ptr<LayoutBinder> binder;
};

// Throws LayoutError.
LoadedLayout loadLayout(const std::string& path, const ScriptFactory& scripts);
LoadedLayout parseLayout(const std::string& json, const std::string& fileName,
                         const ScriptFactory& scripts);

// Scripts of a template instance are made by the same factory.
std::unique_ptr<Object> instantiate(const Object& templ, const ScriptFactory& scripts);

class LayoutBinder : public Binder {
  public:
    LayoutBinder(std::string file, std::map<std::string, std::map<int, Object*>> fields,
                 std::map<std::string, std::string> texts, std::map<std::string, double> numbers)
        : file_(std::move(file)),
          fields_(std::move(fields)),
          texts_(std::move(texts)),
          numbers_(std::move(numbers)) {}
    Object* object(std::string_view field) override;
    std::vector<Object*> objects(std::string_view field, std::size_t count) override;
    std::string text(std::string_view field) override;
    double number(std::string_view field) override;
    // After the controller has bound its fields: anything the layout binds that no one took.
    void finish() const;

  private:
    [[noreturn]] void fail(std::string_view field, std::string_view what) const;
    std::string file_;
    std::map<std::string, std::map<int, Object*>> fields_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, double> numbers_;
    std::map<std::string, bool, std::less<>> used_;
};

}  // namespace kv
