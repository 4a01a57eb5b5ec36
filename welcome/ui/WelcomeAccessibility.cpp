// SPDX-License-Identifier: MIT
#include "welcome/ui/WelcomeAccessibility.h"

#include "welcome/ui/WelcomeStyle.h"
#include "welcome/ui/WelcomeWidgets.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace wordloom::welcome {

namespace {

// What a container shows assistive technology: its child widgets, less those the guide hides
// (explicitly hidden ones, such as Back on the first page, and decorations).
QList<QWidget*> accessibleChildren(QWidget const* widget)
{
    QList<QWidget*> children;
    // Follows the order of the child list, which is the order of creation unless a widget was
    // raised or given a new parent; the layout plays no part.
    for (auto* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // isHidden is true only for widgets hidden themselves, so the children of a window not yet
        // shown still count. Child windows are left out because they are top-level elements of
        // their own.
        if (child && !child->isWindow() && !child->isHidden() && !isAccessibilityHidden(child))
            children.append(child);
    }
    return children;
}

// The three overrides build the same filtered list on each call. That keeps the count, the child
// at an index and the index of a child in agreement, and a page change shows up without any notice
// to this class.
class ContainerAccessible : public QAccessibleWidget {
public:
    ContainerAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }
    int childCount() const override { return static_cast<int>(accessibleChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        auto children = accessibleChildren(widget());
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(QAccessibleInterface const* child) const override
    {
        // An interface without an object has no widget to look up. A widget that is filtered out,
        // or not a direct child, also gives -1 from the search below.
        if (!child || !child->object())
            return -1;
        return static_cast<int>(
            accessibleChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
    }
};

// One element standing for a whole row: its name says everything the row shows.
class CombinedAccessible : public QAccessibleWidget {
public:
    CombinedAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }
    // With no children reported, a screen reader stops at the row and does not read its labels a
    // second time. The name comes from the widget's accessible name through the base class.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(QAccessibleInterface const*) const override { return -1; }
};

class HeadingAccessible final : public CombinedAccessible {
public:
    explicit HeadingAccessible(QLabel* label)
        : CombinedAccessible(label, QAccessible::Heading)
    {
    }
    QString text(QAccessible::Text type) const override
    {
        // Reads the label at the moment of asking, so a heading that is changed later, such as the
        // palette heading, is announced with its new text.
        if (type == QAccessible::Name)
            return static_cast<QLabel*>(widget())->text();
        return CombinedAccessible::text(type);
    }
};

// Read-only text with a name of its own: the name says what it is, the text interface gives
// what it reads.
class SelectableTextAccessible final : public CombinedAccessible, public QAccessibleTextInterface {
public:
    explicit SelectableTextAccessible(QLabel* label)
        : CombinedAccessible(label, QAccessible::StaticText)
    {
    }
    // Clients ask for the text interface through this method. The class has two bases, so the
    // pointer must be cast to the text base before it becomes void*; the plain this pointer could
    // address the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return CombinedAccessible::interface_cast(type);
    }
    QString text(QAccessible::Text type) const override
    {
        // The content is given as the value, while the name still comes from the base class, so
        // "Result" and the text it holds are announced separately.
        if (type == QAccessible::Value)
            return content();
        return CombinedAccessible::text(type);
    }
    QAccessible::State state() const override
    {
        auto state = CombinedAccessible::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    // Selection and cursor are not passed on: the count is 0, the offsets are 0 and the setters do
    // nothing.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    // A negative end means the end of the text, and both offsets are clamped. For "Title", (2, -1)
    // gives "tle", (-4, 99) gives the whole word, and (3, 1) raises the end to 3 and gives an
    // empty string.
    QString text(int startOffset, int endOffset) const override
    {
        auto all = content();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = endOffset < 0 ? static_cast<int>(all.size())
                                  : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(content().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(QPoint const&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    // Reports the whole text as one run without attributes, so a client that walks from run to run
    // finishes after one step.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // The cast holds because the constructor accepts only a QLabel.
    QString content() const { return static_cast<QLabel*>(widget())->text(); }
};

class KindButtonAccessible final : public CombinedAccessible {
public:
    explicit KindButtonAccessible(KindButton* button)
        : CombinedAccessible(button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return button()->text();
        return CombinedAccessible::text(type);
    }
    // The current kind is reported as a selected item, from the same flag that
    // OnboardingView::updateResult sets on the buttons.
    QAccessible::State state() const override
    {
        auto state = CombinedAccessible::state();
        state.selectable = true;
        state.selected = button()->isSelected();
        return state;
    }
    QStringList actionNames() const override { return { pressAction(), setFocusAction() }; }
    void doAction(QString const& action) override
    {
        // click() emits clicked, so a press through assistive technology takes the same path as
        // the mouse and reaches selectKind. A press on a disabled button and other actions go to
        // the base class.
        if (action == pressAction() && button()->isEnabled())
            button()->click();
        else
            CombinedAccessible::doAction(action);
    }

private:
    KindButton* button() const { return static_cast<KindButton*>(widget()); }
};

// Chooses the interface for a widget of the guide, with specific types tested before the general
// cases. Returning nullptr leaves the object to other factories and to Qt's own interfaces.
QAccessibleInterface* welcomeAccessible(QString const& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Qt also asks with the names of base classes, so the prefix limits the answers to classes of
    // this namespace.
    if (!widget || !className.startsWith(QLatin1String("wordloom::welcome::")))
        return nullptr;
    if (auto* heading = qobject_cast<HeadingLabel*>(object))
        return new HeadingAccessible(heading);
    if (auto* text = qobject_cast<SelectableText*>(object))
        return new SelectableTextAccessible(text);
    if (auto* kind = qobject_cast<KindButton*>(object))
        return new KindButtonAccessible(kind);
    if (qobject_cast<WelcomeFeatureRow*>(object) || qobject_cast<SymbolTextLabel*>(object)
        || qobject_cast<PaletteLabelRow*>(object) || qobject_cast<PageDots*>(object))
        return new CombinedAccessible(widget, QAccessible::StaticText);
    if (qobject_cast<FloatingPaletteIllustration*>(object))
        return new ContainerAccessible(widget, QAccessible::Grouping);
    if (widget->isWindow())
        return new ContainerAccessible(widget, QAccessible::Window);
    // Pages, groups and the footer end up here: plain containers whose visible children are
    // listed.
    return new ContainerAccessible(widget, QAccessible::Pane);
}

} // namespace

// The static local installs the factory on the first call, and later calls do nothing. Call it
// before the guide's widgets are first queried, since Qt keeps the interface it has already
// created for an object.
void installWelcomeAccessibility()
{
    static bool const installed = [] {
        QAccessible::installFactory(welcomeAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace wordloom::welcome
