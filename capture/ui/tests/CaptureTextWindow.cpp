// SPDX-License-Identifier: MIT
// Another program for the display tests: a window that shows known text and reports on
// standard output where the text is (in X pixels) and every click and key it receives.
//   capture_text_window PIXEL_SIZE [dark] LINE...
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

class TextWindow final : public QWidget {
public:
    TextWindow(int pixelSize, bool dark, QString const& text)
    {
        setWindowTitle(QStringLiteral("Capture Test Window"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(40, 40, 40, 40);
        m_label = new QLabel(text);
        m_label->installEventFilter(this);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixelSize);
        m_label->setFont(font);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_label);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, dark ? QColor(0x20, 0x22, 0x26) : QColor(0xfa, 0xfa, 0xfa));
        colours.setColor(QPalette::WindowText, dark ? QColor(0xe6, 0xe6, 0xe6) : QColor(0x18, 0x18, 0x18));
        setPalette(colours);
        setAutoFillBackground(true);
    }

    // Once the window manager has placed it and the text has been drawn: on a busy machine a
    // fixed wait alone let a capture photograph the desktop before the text was there.
    void reportOnceDrawn()
    {
        if (m_reported)
            return;
        if (!m_label->property("drawn").toBool() || !windowHandle() || !windowHandle()->isExposed()) {
            QTimer::singleShot(50, this, [this] { reportOnceDrawn(); });
            return;
        }
        m_reported = true;
        // The paint reaches the X server with the next flush: leave it a moment to land.
        QTimer::singleShot(100, this, [this] { reportTextRect(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            m_label->setProperty("drawn", true);
        return QWidget::eventFilter(watched, event);
    }

    void reportTextRect()
    {
        double ratio = devicePixelRatioF();
        QRect text = QRect(m_label->mapToGlobal(QPoint(0, 0)), m_label->size());
        std::printf("text %d %d %d %d\n", qRound(text.x() * ratio), qRound(text.y() * ratio),
            qRound(text.width() * ratio), qRound(text.height() * ratio));
        std::fflush(stdout);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        std::printf(
            "click %d %d\n", qRound(event->globalPosition().x()), qRound(event->globalPosition().y()));
        std::fflush(stdout);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        std::printf("key %d\n", event->key());
        std::fflush(stdout);
    }

private:
    QLabel* m_label { nullptr };
    bool m_reported { false };
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    int pixelSize = arguments.isEmpty() ? 16 : arguments.takeFirst().toInt();
    bool dark = !arguments.isEmpty() && arguments.front() == QLatin1String("dark");
    if (dark)
        arguments.removeFirst();
    TextWindow window(pixelSize, dark, arguments.join(QLatin1Char('\n')));
    window.move(120, 140);
    window.show();
    QTimer::singleShot(700, &window, [&window] { window.reportOnceDrawn(); });
    return QApplication::exec();
}
