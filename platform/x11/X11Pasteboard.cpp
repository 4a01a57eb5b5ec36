// SPDX-License-Identifier: MIT
#include "platform/x11/X11Pasteboard.h"

#include "engine/Utf8.h"
#include "platform/x11/X11ClipboardTargets.h"
#include "platform/x11/X11SelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace wordloom {
namespace {

QString mimeTypeForPasteboardType(std::string_view type)
{
    if (type == PasteboardType::string)
        return QStringLiteral("text/plain");
    if (type == PasteboardType::html)
        return QStringLiteral("text/html");
    if (type == PasteboardType::rtf)
        return QStringLiteral("text/rtf");
    return QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
}

std::string toStdString(QByteArray const& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

X11Pasteboard::X11Pasteboard(QClipboard* clipboard, QObject* parent)
    : QObject(parent)
    , m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard())
    , m_reader(std::make_unique<X11SelectionReader>())
{
    if (!m_clipboard)
        return;
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            noticeChange();
    });
    if (m_clipboard->ownsClipboard())
        adoptClipboardContents();
}

X11Pasteboard::~X11Pasteboard() = default;

void X11Pasteboard::setReadDeadlines(std::chrono::milliseconds idle, std::chrono::milliseconds total)
{
    m_reader->setDeadlines(idle, total);
}

void X11Pasteboard::noticeChange()
{
    ++m_changeCount;
    if (m_writing)
        return;
    if (m_clipboard->ownsClipboard())
        adoptClipboardContents(); // a copy from one of our own text fields
    else
        m_written.clear();
}

void X11Pasteboard::adoptClipboardContents()
{
    // Only called while Qt owns the selection, so this is Qt's local copy: no round trip.
    m_written.clear();
    QMimeData const* mime = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!mime)
        return;
    if (mime->hasText())
        m_written.emplace_back(PasteboardType::string, toStdString(mime->text().toUtf8()));
    for (auto const& format : mime->formats()) {
        auto type = pasteboardTypeForTarget(format.toStdString());
        if (!type || *type == PasteboardType::string || !isTextPasteboardType(*type))
            continue;
        if (std::ranges::find(m_written, *type, &decltype(m_written)::value_type::first) == m_written.end())
            m_written.emplace_back(std::move(*type), toStdString(mime->data(format)));
    }
    rememberOwnWindow();
}

void X11Pasteboard::rememberOwnWindow()
{
    if (auto owner = m_reader->owner(); owner && *owner != 0)
        m_ownWindow = *owner;
}

bool X11Pasteboard::ownsSelection()
{
    if (!m_clipboard || !m_clipboard->ownsClipboard())
        return false;
    // Qt learns of a new owner only when its events are handled; the server knows now.
    auto const owner = m_reader->owner();
    return !owner || m_ownWindow == 0 || *owner == m_ownWindow;
}

std::vector<std::string> X11Pasteboard::ownTypes() const
{
    std::vector<std::string> types;
    for (auto const& [type, bytes] : m_written)
        types.push_back(type);
    return types;
}

std::optional<std::string> X11Pasteboard::ownData(std::string_view type) const
{
    auto it = std::ranges::find(m_written, type, &decltype(m_written)::value_type::first);
    if (it == m_written.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> X11Pasteboard::types()
{
    if (ownsSelection())
        return ownTypes();
    auto targets = foreignTargets();
    return targets ? pasteboardTypesForTargets(*targets) : std::vector<std::string> {};
}

std::optional<std::u16string> X11Pasteboard::stringForType(std::string_view type)
{
    if (!isTextPasteboardType(type))
        return std::nullopt;
    if (ownsSelection()) {
        auto bytes = ownData(type);
        return bytes ? utf16FromUtf8(*bytes) : std::nullopt;
    }
    auto data = foreignData(type);
    if (!data)
        return std::nullopt;
    if (type == PasteboardType::string)
        return decodeTextTarget(data->target, data->propertyType, data->bytes);
    return utf16FromUtf8(data->bytes);
}

std::optional<std::string> X11Pasteboard::dataForType(std::string_view type)
{
    if (!isTextPasteboardType(type))
        return std::nullopt;
    if (ownsSelection())
        return ownData(type);
    auto data = foreignData(type);
    if (!data)
        return std::nullopt;
    return std::move(data->bytes);
}

void X11Pasteboard::clearContents()
{
    m_written.clear();
    if (m_clipboard) {
        m_writing = true;
        m_clipboard->clear(QClipboard::Clipboard);
        m_writing = false;
    }
    ++m_changeCount;
}

bool X11Pasteboard::setString(std::u16string_view text, std::string_view type)
{
    if (!m_clipboard)
        return false;
    // Taking the selection drops whatever another owner offered.
    if (!ownsSelection())
        m_written.clear();
    auto bytes = utf8FromUtf16(text);
    auto it = std::ranges::find(m_written, type, &decltype(m_written)::value_type::first);
    if (it != m_written.end())
        it->second = std::move(bytes);
    else
        m_written.emplace_back(std::string(type), std::move(bytes));
    publishWritten();
    ++m_changeCount;
    rememberOwnWindow();
    return true;
}

void X11Pasteboard::publishWritten()
{
    auto* mime = new QMimeData;
    for (auto const& [type, bytes] : m_written) {
        auto data = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (type == PasteboardType::string)
            mime->setText(QString::fromUtf8(data));
        else
            mime->setData(mimeTypeForPasteboardType(type), data);
    }
    m_writing = true;
    m_clipboard->setMimeData(mime, QClipboard::Clipboard);
    m_writing = false;
}

std::optional<std::vector<std::string>> X11Pasteboard::foreignTargets()
{
    auto const owner = m_reader->owner();
    if (!owner || *owner == 0)
        return std::nullopt;
    if (m_stall && m_stall->owner == *owner && m_stall->changeCount == m_changeCount)
        return std::nullopt;
    auto list = m_reader->targets();
    if (list.status == X11SelectionReader::Status::timedOut)
        m_stall = Stall { *owner, m_changeCount };
    if (list.status != X11SelectionReader::Status::answered)
        return std::nullopt;
    return std::move(list.targets);
}

std::optional<X11Pasteboard::ForeignData> X11Pasteboard::foreignData(std::string_view type)
{
    auto const owner = m_reader->owner();
    auto targets = foreignTargets();
    if (!targets || !owner)
        return std::nullopt;
    // A refusal lets the next target of the same type be tried; bytes that arrive decide.
    for (auto const& target : targetsForPasteboardType(type, *targets)) {
        auto converted = m_reader->convert(target);
        if (converted.status == X11SelectionReader::Status::answered)
            return ForeignData { target, std::move(converted.propertyType), std::move(converted.bytes) };
        if (converted.status == X11SelectionReader::Status::timedOut) {
            m_stall = Stall { *owner, m_changeCount };
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace wordloom
