// SPDX-License-Identifier: MIT
// Renders the application icon's SVG as a square PNG of each size a tray or a launcher asks
// for, at build time. Usage: wordloom_render_icon SVG OUTPUT-FOLDER SIZE...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: wordloom_render_icon SVG OUTPUT-FOLDER SIZE...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "wordloom_render_icon: %s is no SVG drawing\n", argv[1]);
        return 1;
    }
    QDir output(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        int const size = QByteArray(argv[i]).toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        auto folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!output.mkpath(folder)
            || !image.save(output.filePath(folder + QStringLiteral("/org.wordloom.Wordloom.png")), "PNG")) {
            std::fprintf(stderr, "wordloom_render_icon: cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
