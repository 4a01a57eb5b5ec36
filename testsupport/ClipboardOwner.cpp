// SPDX-License-Identifier: MIT
// A second X client for the display tests: owns the clipboard with several targets at once,
// as a browser does, and serves them through Qt until another program takes the clipboard.
// Usage: x11_clipboard_owner MIME=FILE...

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    auto* mime = new QMimeData;
    for (auto const& argument : QCoreApplication::arguments().mid(1)) {
        auto const split = argument.indexOf('=');
        QFile file(argument.mid(split + 1));
        if (split <= 0 || !file.open(QIODevice::ReadOnly))
            return 2;
        mime->setData(argument.left(split), file.readAll());
    }
    auto* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::changed, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    QTimer::singleShot(0, [clipboard, mime] { clipboard->setMimeData(mime); });
    return QCoreApplication::exec();
}
