// SPDX-License-Identifier: MIT
// How well and how fast screen text is read: screenshots rendered here (several fonts at 11 to
// 22 pixels, 1x and 2x, light and dark; dialogs, two columns, code, links, addresses, digits
// and punctuation) go through the capture's recognition and through the plain tesseract
// command at its defaults. Reports the character error rate with whitespace removed and the
// median and worst time per image.
#include "capture/TextRecognition.h"
#include "platform/QtPixelImage.h"
#include "platform/tesseract/TesseractTextRecognizer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace wordloom;

// One row of a screenshot: pieces of text at horizontal positions (in points).
struct Piece {
    // Measured for text 13 pixels high; render() multiplies it by pixelSize / 13 so that columns
    // keep their spacing in proportion to the font. 260 becomes 220 at 11 pixels and 440 at 22.
    int x;
    QString text;
};
using Row = std::vector<Piece>;

struct Sample {
    // Also the key under which main() groups results, so two samples with the same kind would
    // share one line of the report.
    char const* kind;
    // Top to bottom, with the pieces of a row listed left to right: reference() joins them in this
    // order, and the expected text must match the order in which the row is read.
    std::vector<Row> rows;
    bool monospace { false };
    // Buttons of a dialog are drawn as buttons.
    bool buttonsOnLastRow { false };
};

std::vector<Sample> samples()
{
    return {
        { "prose",
            { { { 0, QStringLiteral("The quick brown fox jumps over the lazy dog.") } },
                { { 0, QStringLiteral("Pack my box with five dozen liquor jugs, then ship it.") } },
                { { 0, QStringLiteral("Wordloom keeps every capture on this machine.") } } } },
        { "dialog",
            { { { 0, QStringLiteral("Save changes to \"Quarterly Report.docx\"?") } },
                { { 0, QStringLiteral("Your changes will be lost if you don't save them.") } },
                { { 120, QStringLiteral("Don't Save") }, { 230, QStringLiteral("Cancel") },
                    { 320, QStringLiteral("Save") } } },
            false, true },
        { "two columns",
            { { { 0, QStringLiteral("Name: Ada Lovelace") }, { 260, QStringLiteral("Role: Engineer") } },
                { { 0, QStringLiteral("Team: Analytics") }, { 260, QStringLiteral("Office: Berlin") } },
                { { 0, QStringLiteral("Started: 2019") }, { 260, QStringLiteral("Status: Active") } } } },
        { "code",
            { { { 0, QStringLiteral("for (int i = 0; i < count; ++i) {") } },
                { { 0, QStringLiteral("    total += values[i] * 2;") } }, { { 0, QStringLiteral("}") } },
                { { 0, QStringLiteral("return std::max(total, 0);") } } },
            true },
        { "urls",
            { { { 0, QStringLiteral("https://example.com/docs/getting-started?lang=en#install") } },
                { { 0, QStringLiteral("http://192.168.1.20:8080/status") } },
                { { 0, QStringLiteral("Open www.wordloom.org/help/capture for details.") } } } },
        { "e-mail",
            { { { 0, QStringLiteral("ada.lovelace@example.com") } },
                { { 0, QStringLiteral("Write to support+billing@mail.example.org today.") } },
                { { 0, QStringLiteral("cc: j.doe_42@sub.domain.co.uk") } } } },
        { "digits",
            { { { 0, QStringLiteral("Invoice #4821: total $1,234.56 (incl. 19% VAT)") } },
                { { 0, QStringLiteral("Call +1 (555) 010-4477; ref. A-17/B.") } },
                { { 0, QStringLiteral("2024-03-12 14:05:59 [ok] 7/8 passed, 0.25s!") } } } },
    };
}

struct Style {
    QString family;
    // In logical pixels, before the scale: 11 at scale 2 covers 22 pixels of the image.
    int pixelSize;
    bool dark;
    int scale;
};

// Gives 20 styles per sample: two scales, two shades and five sizes, with the family changing at
// each step instead of multiplying the count. With five families the turn falls in step with the
// size, so DejaVu Sans is drawn at 11 and Liberation Serif at 22. With the two monospace families
// the pairing swaps between light and dark, because five sizes is an odd number.
std::vector<Style> styles(bool monospace)
{
    QStringList families = monospace
        ? QStringList { QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono") }
        : QStringList { QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
              QStringLiteral("Cantarell"), QStringLiteral("DejaVu Serif"),
              QStringLiteral("Liberation Serif") };
    // The innermost loop counts to a literal 5, which has to change together with this list.
    int const sizes[] = { 11, 13, 15, 18, 22 };
    std::vector<Style> list;
    int turn = 0;
    for (int scale : { 1, 2 })
        for (bool dark : { false, true })
            for (int sizeIndex = 0; sizeIndex < 5; ++sizeIndex, ++turn)
                list.push_back({ families[turn % families.size()], sizes[sizeIndex], dark, scale });
    return list;
}

// Lays the sample out in logical pixels and lets the device pixel ratio do the enlarging, so 1x
// and 2x show the same layout and differ only in the pixels spent on it.
QImage render(Sample const& sample, Style const& style)
{
    // Qt substitutes another font when the family is not installed, so the images, and with them
    // the error rates, depend on the fonts of the machine.
    QFont font(style.family);
    font.setPixelSize(style.pixelSize);
    QFontMetrics metrics(font);
    int lineHeight = metrics.height() + style.pixelSize / 2;
    // Grows to the right end of the widest row. The 48 added to each piece is the left margin of
    // 24 plus the same on the right.
    int width = 24;
    for (auto const& row : sample.rows)
        for (auto const& piece : row)
            width = std::max(
                width, piece.x * style.pixelSize / 13 + metrics.horizontalAdvance(piece.text) + 48);
    // The 32 is a margin of 16 above and below. A row of buttons gets 12 more, of which 6 push it
    // down from the row before and the rest leaves room for its frames.
    int height = lineHeight * static_cast<int>(sample.rows.size()) + 32 + (sample.buttonsOnLastRow ? 12 : 0);

    QImage image(width * style.scale, height * style.scale, QImage::Format_RGB32);
    // Has to come before the painter is opened on the image, so that everything below can be given
    // in logical pixels.
    image.setDevicePixelRatio(style.scale);
    QColor background = style.dark ? QColor(0x1f, 0x21, 0x25) : QColor(0xfb, 0xfb, 0xfb);
    QColor text = style.dark ? QColor(0xe4, 0xe4, 0xe4) : QColor(0x1c, 0x1c, 0x1e);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // drawText() takes the baseline, not the top of the line, hence the ascent.
    int y = 16 + metrics.ascent();
    for (std::size_t r = 0; r < sample.rows.size(); ++r) {
        bool buttons = sample.buttonsOnLastRow && r + 1 == sample.rows.size();
        if (buttons)
            y += 6;
        for (auto const& piece : sample.rows[r]) {
            int x = 24 + piece.x * style.pixelSize / 13;
            if (buttons) {
                // Leaves 10 pixels beside the text and 5 above and below it. The frame is filled,
                // so it must be drawn before its label.
                QRect button(x - 10, y - metrics.ascent() - 5, metrics.horizontalAdvance(piece.text) + 20,
                    metrics.height() + 10);
                painter.setPen(style.dark ? QColor(0x55, 0x58, 0x5e) : QColor(0xb8, 0xb8, 0xbc));
                painter.setBrush(style.dark ? QColor(0x2c, 0x2e, 0x33) : QColor(0xee, 0xee, 0xf0));
                painter.drawRoundedRect(button, 5, 5);
            }
            // Set again for each piece, since drawing a button leaves the pen in the border
            // colour.
            painter.setPen(text);
            painter.drawText(x, y, piece.text);
        }
        y += lineHeight;
    }
    return image;
}

// The dialog's last row becomes "Don't Save Cancel Save". Spaces and line breaks matter only to
// the comparison for --verbose, as the tallies strip them.
QString reference(Sample const& sample)
{
    QStringList lines;
    for (auto const& row : sample.rows) {
        QStringList pieces;
        for (auto const& piece : row)
            pieces << piece.text;
        lines << pieces.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// Works on whole code points, so a character outside the basic plane counts as one and not as two
// surrogates.
std::u32string withoutWhitespace(QString const& text)
{
    std::u32string result;
    for (char32_t c : text.toUcs4()) {
        if (!QChar::isSpace(c))
            result.push_back(c);
    }
    return result;
}

// Levenshtein distance: the fewest insertions, deletions and substitutions that turn one text into
// the other. Only two rows of the table are kept; previous[j] is the distance from the part of a
// handled so far to the first j characters of b. For "cat" and "cart" the last row is 3 2 1 1 1,
// so the result is 1.
std::size_t editDistance(std::u32string const& a, std::u32string const& b)
{
    std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j]
                = std::min({ previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1]) });
        // Leaves the finished row in previous, which is also where the result is read. The stale
        // row in current is overwritten from index 0 in the next round.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

struct Tally {
    std::size_t errors { 0 };
    std::size_t characters { 0 };
    std::vector<double> milliseconds;

    void add(QString const& expected, QString const& actual, double ms)
    {
        auto ref = withoutWhitespace(expected);
        // An empty result costs one error per expected character. Invented text counts too, so the
        // rate can pass 100 %.
        errors += editDistance(ref, withoutWhitespace(actual));
        characters += ref.size();
        milliseconds.push_back(ms);
    }
    // Errors and characters are summed over the images first, so long samples weigh more than
    // short ones: 3 errors in 150 characters give 2 %.
    double errorRate() const
    {
        return characters ? 100.0 * static_cast<double>(errors) / static_cast<double>(characters) : 0;
    }
    double median() const
    {
        auto sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        // For an even count this is the upper of the two middle values: 10, 20, 30 and 40 give 30.
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double worst() const
    {
        return milliseconds.empty() ? 0 : *std::max_element(milliseconds.begin(), milliseconds.end());
    }
};

// The time covers starting the process and reading the image file as well as the recognition.
// After a timeout or a failed start, whatever output arrived is returned, possibly none.
QString tesseractCommand(QString const& path, double& ms)
{
    QProcess process;
    // At its defaults: with the thread limit the capture sets for itself lifted.
    auto environment = QProcessEnvironment::systemEnvironment();
    // Changes only the copy handed to the child process; this program's own environment stays as
    // it is.
    environment.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("tesseract"), { path, QStringLiteral("-") });
    process.waitForFinished(120000);
    ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The column widths repeat those of the heading printed in main(), so change both together.
void printRow(char const* name, Tally const& ours, Tally const& plain)
{
    std::printf("%-12s %6zu %8.2f %% %8.0f %8.0f   %8.2f %% %8.0f %8.0f\n", name, ours.characters,
        ours.errorRate(), ours.median(), ours.worst(), plain.errorRate(), plain.median(), plain.worst());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    bool verbose = QCoreApplication::arguments().contains(QStringLiteral("--verbose"));
    QTemporaryDir folder;
    TesseractTextRecognizer recognizer;
    // Done before the loop, so its cost is in none of the measured times.
    if (!recognizer.prepare()) {
        std::fprintf(stderr, "the English model of the recognizer is missing\n");
        return 1;
    }
    QProcess probe;
    probe.start(QStringLiteral("tesseract"), { QStringLiteral("--version") });
    bool havePlain
        = probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;

    // In each pair the first tally is the capture's and the second the plain command's. The map
    // sorts its keys, so the report lists the kinds alphabetically, not in the order of samples().
    std::map<std::string, std::pair<Tally, Tally>> byKind;
    std::map<std::string, std::pair<Tally, Tally>> byScale;
    Tally allOurs, allPlain;
    int index = 0;
    for (auto const& sample : samples()) {
        for (auto const& style : styles(sample.monospace)) {
            QImage image = render(sample, style);
            QString expected = reference(sample);

            QElapsedTimer timer;
            timer.start();
            // The conversion by pixelImage() falls inside the measured time; writing the PNG for
            // the command falls outside both measurements.
            auto result = performTextRecognition(recognizer, pixelImage(image), style.scale);
            double ourMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            // Any outcome other than text counts as an empty reading, so a failure raises the
            // error rate instead of dropping out of it.
            QString ours = std::holds_alternative<std::u16string>(result)
                ? QString::fromStdU16String(std::get<std::u16string>(result))
                : QString();

            QString path = folder.filePath(QStringLiteral("%1.png").arg(index++));
            image.save(path);
            double plainMs = 0;
            QString plain = havePlain ? tesseractCommand(path, plainMs) : QString();

            // Indexing creates a tally on first use, and map entries stay where they are when
            // others are added, so both pointers remain valid.
            for (auto* tallies : { &byKind[sample.kind], &byScale[style.scale == 1 ? "1x" : "2x"] }) {
                tallies->first.add(expected, ours, ourMs);
                tallies->second.add(expected, plain, plainMs);
            }
            allOurs.add(expected, ours, ourMs);
            allPlain.add(expected, plain, plainMs);
            // Compares with whitespace included, so an image can be listed here although it adds
            // no errors to the tallies.
            if (verbose && ours != expected)
                std::printf("-- %s, %s %dpx %s %dx:\n%s\n", sample.kind, qPrintable(style.family),
                    style.pixelSize, style.dark ? "dark" : "light", style.scale, qPrintable(ours));
        }
    }

    std::printf("%zu images. Character errors with whitespace removed; times in ms per image.\n",
        allOurs.milliseconds.size());
    std::printf("%-12s %6s %10s %8s %8s   %10s %8s %8s\n", "", "chars", "capture", "median", "worst",
        "tesseract", "median", "worst");
    for (auto const& [kind, tallies] : byKind)
        printRow(kind.c_str(), tallies.first, tallies.second);
    for (auto const& [scale, tallies] : byScale)
        printRow(scale.c_str(), tallies.first, tallies.second);
    printRow("all", allOurs, allPlain);
    if (!havePlain)
        std::printf("(the tesseract command is not installed: its columns are empty)\n");
    return 0;
}
