// SPDX-License-Identifier: MIT
// A window of another program with a focused text field: it reports its text and every key
// press with its modifiers on standard output, one line each ("key V 67108864").
// Usage: wordloom_paste_target [TITLE [TEXT]]
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>

#include <cstdio>

namespace {

class ReportingEditor : public QPlainTextEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        auto name = QKeySequence(event->key()).toString().toUtf8();
        std::printf("key %s %d\n", name.constData(), static_cast<int>(event->modifiers()));
        std::fflush(stdout);
        QPlainTextEdit::keyPressEvent(event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ReportingEditor editor;
    auto const arguments = QApplication::arguments();
    editor.setWindowTitle(arguments.size() > 1 ? arguments[1] : QStringLiteral("Paste target"));
    if (arguments.size() > 2)
        editor.setPlainText(arguments[2]);
    editor.resize(400, 200);
    QObject::connect(&editor, &QPlainTextEdit::textChanged, [&editor] {
        auto text = editor.toPlainText().toUtf8().toPercentEncoding();
        std::printf("text %s\n", text.constData());
        std::fflush(stdout);
    });
    editor.show();
    editor.activateWindow();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
