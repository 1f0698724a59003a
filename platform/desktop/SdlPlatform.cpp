/*
 * Turns what SDL and the C library report about the desktop into the game's terms: language, key
 * names, screen size, local time and log lines. Typed text and key presses arrive as different
 * events and meet in keyPressesOf, which returns an empty list for an event it does not map.
 * SdlDevice reads the language and decimal separator once, when constructed, but asks the window
 * for its size at each call.
 */
#include "platform/desktop/SdlPlatform.h"

#include <SDL.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <utility>

#include "state/Language.h"
#include "state/Utf8.h"

namespace kv {

std::string languageOfLocale(std::string_view locale) {
    // "cs_CZ.UTF-8@euro": the language is what stands before the region, the charset and the
    // modifier; C, POSIX and anything but two letters read as English.
    const std::string code = language::primary(locale.substr(0, locale.find_first_of(".@")));
    // isalpha is undefined for negative values, which a plain char can hold, hence the cast.
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    return code.size() == 2 && letter(code[0]) && letter(code[1]) ? code : "en";
}

std::string environmentLanguage() {
    // The first variable that is not empty decides, even when it names no language: LC_ALL=C gives
    // "en" although LANG is "cs_CZ.UTF-8".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return languageOfLocale(v);
    return "en";
}

std::string keyNameOf(std::string_view character) {
    // One byte of UTF-8 is ASCII, so toupper can handle it; the accented letters take two bytes
    // and need the table.
    if (character.size() == 1) {
        unsigned char c = static_cast<unsigned char>(character[0]);
        return std::string(1, static_cast<char>(std::toupper(c)));
    }
    // Lower and upper case of the Czech letters beyond a-z.
    static const std::pair<const char*, const char*> czech[] = {
        {"á", "Á"}, {"č", "Č"}, {"ď", "Ď"}, {"é", "É"}, {"ě", "Ě"},
        {"í", "Í"}, {"ň", "Ň"}, {"ó", "Ó"}, {"ř", "Ř"}, {"š", "Š"},
        {"ť", "Ť"}, {"ú", "Ú"}, {"ů", "Ů"}, {"ý", "Ý"}, {"ž", "Ž"},
    };
    for (const auto& [lower, upper] : czech)
        if (character == lower) return upper;
    // Capitals and characters outside the table keep their form.
    return std::string(character);
}

std::vector<KeyPress> keyPressesOf(const SDL_Event& e) {
    std::vector<KeyPress> out;
    if (e.type == SDL_TEXTINPUT) {
        // A space is dropped here because its key press already reports "Space"; passing both on
        // would count it twice.
        for (const auto& c : utf8::chars(e.text.text))
            if (c != " ") out.push_back({false, keyNameOf(c)});
        return out;
    }
    if (e.type != SDL_KEYDOWN) return out;
    // A held Enter, Space or Escape acts once: a held Enter must not enter the next row too.
    const bool repeat = e.key.repeat != 0;
    switch (e.key.keysym.sym) {
        // Backspace, Tab and the arrows ignore the repeat flag, so holding one keeps acting.
        case SDLK_BACKSPACE:
            out.push_back({false, "Backspace"});
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!repeat) out.push_back({false, "Enter"});
            break;
        case SDLK_SPACE:
            if (!repeat) out.push_back({false, "Space"});
            break;
        case SDLK_TAB:
            out.push_back({false, (e.key.keysym.mod & KMOD_SHIFT) ? "ShiftTab" : "Tab"});
            break;
        case SDLK_LEFT:
            out.push_back({false, "Left"});
            break;
        case SDLK_RIGHT:
            out.push_back({false, "Right"});
            break;
        case SDLK_UP:
            out.push_back({false, "Up"});
            break;
        case SDLK_DOWN:
            out.push_back({false, "Down"});
            break;
        case SDLK_ESCAPE:
            if (!repeat) out.push_back({true, ""});
            break;
        default:
            break;
    }
    return out;
}

SdlDevice::SdlDevice(SDL_Window* window) : window_(window), language_(environmentLanguage()) {
    // The culture's separator without switching the whole process's locale.
    separator_ = ".";
    // newlocale gives null when the environment's locale is not installed, and the "." set above
    // then stays.
    if (locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
        const char* sep = nl_langinfo_l(RADIXCHAR, loc);
        // The text belongs to loc, so it is copied before freelocale.
        if (sep && *sep) separator_ = sep;
        freelocale(loc);
    }
}

int SdlDevice::screenWidth() const {
    int w = 0, h = 0;
    // Without a window both stay 0.
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}

int SdlDevice::screenHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

void SdlDevice::setKeepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

DateTime RealClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void StreamLog::info(std::string_view line) {
    if (verbose_) out_ << line << "\n";
}

void StreamLog::error(std::string_view line) {
    out_ << "kvelmo: " << line << "\n";
}

}  // namespace kv
