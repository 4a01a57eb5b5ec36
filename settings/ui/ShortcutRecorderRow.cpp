// SPDX-License-Identifier: MIT
#include "settings/ui/ShortcutRecorderRow.h"

#include "settings/ui/ShortcutRecordingMonitor.h"
#include "widgets/Contrast.h"
#include "widgets/QtText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace wordloom {

namespace {

// Builds the row that shows one global shortcut and lets the user record a new one, and gives its
// button an accessible value and press action. A click only changes the shared recording value;
// key presses are not read here. Changes of that value, of the settings, of the palette or font
// and the end of the refusal flash lead to refresh(), which derives the button's whole look from
// the current state. The accessible factory must be installed before the button is made.
constexpr int minimumButtonWidth = 96;
constexpr int refusalCueMs = 450;

class RecorderButtonAccessible final : public QAccessibleWidget {
public:
    explicit RecorderButtonAccessible(ShortcutRecorderButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        auto* button = static_cast<ShortcutRecorderButton*>(widget());
        // The chord is handed out as the value, so the name stays the row's title; other kinds of
        // text come from the base class.
        if (t == QAccessible::Value)
            return button->accessibleValue();
        return QAccessibleWidget::text(t);
    }
    // A button must still be pressable by assistive tools.
    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(QString const& actionName) override
    {
        // animateClick() ends in the clicked signal, so an assistive press goes through
        // toggleRecording() as a mouse click does.
        if (actionName == pressAction())
            static_cast<ShortcutRecorderButton*>(widget())->animateClick();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* recorderButtonAccessible(QString const& className, QObject* object)
{
    // The class name is checked before the cast. Null for other objects lets Qt go on to its other
    // factories.
    if (className == QLatin1String("wordloom::ShortcutRecorderButton") && object && object->isWidgetType())
        return new RecorderButtonAccessible(static_cast<ShortcutRecorderButton*>(object));
    return nullptr;
}

void installAccessibleFactoryOnce()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(recorderButtonAccessible);
        installed = true;
    }
}

} // namespace

QString recorderHint()
{
    return QStringLiteral("Click, then press a new key combination. Press Delete to restore the default. "
                          "Press Escape to cancel.");
}

void ShortcutRecorderButton::setAccessibleValue(QString value)
{
    if (m_accessibleValue == value)
        return;
    // Stored before the event goes out, so a screen reader that asks back gets the new value. The
    // check above keeps the many refreshes that change nothing from being announced.
    m_accessibleValue = std::move(value);
    QAccessibleValueChangeEvent event(this, m_accessibleValue);
    QAccessible::updateAccessibility(&event);
}

ShortcutRecorderRow::ShortcutRecorderRow(QString title, KeyboardShortcutID id, AppSettings& settings,
    ShortcutRecordingValue& recordingID, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_id(id)
    , m_settings(settings)
    , m_recordingID(recordingID)
    , m_label(new QLabel(m_title, this))
    , m_button(nullptr)
    , m_refusalTimer(new QTimer(this))
{
    installAccessibleFactoryOnce();
    m_button = new ShortcutRecorderButton(this);
    // Qt makes push buttons in a dialog auto-default, and Enter could then start a recording by
    // accident.
    m_button->setAutoDefault(false);
    m_button->setMinimumWidth(minimumButtonWidth);
    m_button->setAccessibleName(m_title);
    m_button->setAccessibleDescription(recorderHint());
    m_label->setBuddy(m_button);
    // Otherwise the row takes its section's name in the accessibility tree.
    setAccessibleName(m_title);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1, Qt::AlignVCenter);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);

    m_refusalTimer->setSingleShot(true);
    m_refusalTimer->setInterval(refusalCueMs);
    connect(m_refusalTimer, &QTimer::timeout, this, &ShortcutRecorderRow::refresh);
    connect(m_button, &QPushButton::clicked, this, &ShortcutRecorderRow::toggleRecording);
    connect(&m_recordingID, &ShortcutRecordingValue::changed, this, &ShortcutRecorderRow::refresh);
    // The callback holds this row, so the destructor must remove it, and the settings must outlive
    // the row.
    m_observer = m_settings.addObserver([this](AppSettingsProperty) { refresh(); });
    refresh();
}

ShortcutRecorderRow::~ShortcutRecorderRow()
{
    m_settings.removeObserver(m_observer);
}

bool ShortcutRecorderRow::isRecording() const
{
    return m_recordingID.id() == m_id;
}

bool ShortcutRecorderRow::isShowingRefusal() const
{
    // The running timer is the only record of a refusal. A single-shot timer is already inactive
    // when it emits timeout, so the refresh it triggers drops the red.
    return m_refusalTimer->isActive();
}

void ShortcutRecorderRow::toggleRecording()
{
    if (isRecording())
        m_recordingID.set(std::nullopt);
    else
        m_recordingID.set(m_id);
}

void ShortcutRecorderRow::showRefusal()
{
    // Started before the refresh, which reads the timer. A second refusal restarts it: presses
    // refused at 0 and 300 ms keep the red until 750 ms.
    m_refusalTimer->start();
    refresh();
}

void ShortcutRecorderRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        refresh();
}

// The tint follows the window's palette, so it reads on light and dark themes alike.
void ShortcutRecorderRow::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    bool const recording = isRecording();
    QString const chord = toQString(m_settings.shortcut(m_id).displayString());
    m_button->setText(recording ? QStringLiteral("Type Shortcut") : chord);
    m_button->setAccessibleValue(recording ? QStringLiteral("Recording a new shortcut") : chord);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(this->font().pointSizeF());
    m_button->setFont(font);

    // Starting from the row's own palette each time drops the tint of the previous state.
    QPalette palette = this->palette();
    // Tested before recording, because a refusal leaves the recording on: the button turns red
    // while its text still asks for a shortcut.
    if (isShowingRefusal()) {
        palette.setColor(QPalette::Button, QColor(0xd7, 0x3a, 0x31));
        palette.setColor(QPalette::ButtonText, Qt::white);
    } else if (recording) {
        palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
    }
    m_button->setPalette(palette);
    if (recording || isShowingRefusal())
        makeButtonTextReadable(*m_button);
    m_refreshing = false;
}

} // namespace wordloom
