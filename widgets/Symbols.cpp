// SPDX-License-Identifier: MIT
#include "widgets/Symbols.h"

#include <array>

// The icons live in a static library, whose resources must be registered by hand.
static void registerBundledIcons()
{
    // A static local is initialised once, so later calls cost next to nothing. The macro declares
    // a function at global scope and does not work inside a namespace, which is why this helper
    // stands outside wordloom.
    static bool const registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)registered;
}

namespace wordloom {

namespace {

// Ties a name used by the interface to its two sources, the theme's icon and the bundled drawing.
struct Symbol {
    char const* name;
    char const* themeName;
    char const* bundled;
};

// Searched from the top, and names must match whole and in case: "textformat" does not find
// "textformat.size". A new entry needs its drawing in the icons resource, or there is nothing to
// show when the theme lacks the icon.
constexpr std::array symbols {
    Symbol { "textformat", "org.wordloom.Wordloom-symbolic", ":/icons/textformat-symbolic.svg" },
    Symbol { "gearshape", "preferences-system", ":/icons/gearshape.svg" },
    Symbol { "cursorarrow.rays", "input-mouse", ":/icons/cursorarrow.rays.svg" },
    Symbol { "text.badge.checkmark", "tools-check-spelling", ":/icons/text.badge.checkmark.svg" },
    Symbol { "lock.shield", "security-high", ":/icons/lock.shield.svg" },
    Symbol { "checkmark.circle", "emblem-default", ":/icons/checkmark.circle.svg" },
    Symbol { "keyboard", "input-keyboard", ":/icons/keyboard.svg" },
    Symbol { "menubar.rectangle", "preferences-desktop", ":/icons/menubar.rectangle.svg" },
    Symbol { "xmark.circle.fill", "window-close", ":/icons/xmark.circle.fill.svg" },
    Symbol { "textformat.size", "format-font-size-more", ":/icons/textformat.size.svg" },
    Symbol { "textformat.abc", "format-text-uppercase", ":/icons/textformat.abc.svg" },
    Symbol { "textformat.abc.dottedunderline", "format-text-lowercase",
        ":/icons/textformat.abc.dottedunderline.svg" },
};

} // namespace

QIcon symbolIcon(QString const& name)
{
    // Has to come before a ":/icons/" path is used, as the path leads nowhere until the resource
    // is registered.
    registerBundledIcons();
    for (auto const& symbol : symbols) {
        // For example, "gearshape" asks the theme for "preferences-system" and falls back to
        // gearshape.svg.
        if (name == QLatin1String(symbol.name))
            return QIcon::fromTheme(QLatin1String(symbol.themeName), QIcon(QLatin1String(symbol.bundled)));
    }
    return {};
}

QIcon applicationIcon()
{
    registerBundledIcons();
    return QIcon::fromTheme(
        QStringLiteral("org.wordloom.Wordloom"), QIcon(QStringLiteral(":/icons/textformat.svg")));
}

} // namespace wordloom
