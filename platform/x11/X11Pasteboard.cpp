// SPDX-License-Identifier: MIT
#include "platform/x11/X11Pasteboard.h"

#include "engine/Utf8.h"
#include "platform/x11/X11ClipboardTargets.h"
#include "platform/x11/X11SelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>

namespace wordloom {
namespace {

using namespace std::chrono_literals;

// Long enough for Qt to handle the event it was behind on.
constexpr auto refusedWriteRetryDelay = 20ms;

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
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (auto* connection = x11->connection()) {
            m_qtIdBase = xcb_get_setup(connection)->resource_id_base;
            m_qtIdMask = xcb_get_setup(connection)->resource_id_mask;
        }
    }
    if (!m_clipboard)
        return;
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            noticeChange();
    });
    if (ownsSelection())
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
    if (ownsSelection())
        adoptClipboardContents(); // a copy from one of our own text fields
    else
        m_written.clear();
}

void X11Pasteboard::adoptClipboardContents()
{
    // Only while Qt owns the selection is this Qt's local copy; otherwise it would be a
    // request to the owner, without a deadline.
    m_written.clear();
    if (!m_clipboard->ownsClipboard())
        return;
    QMimeData const* mime = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!mime)
        return;
    if (mime->hasText())
        m_written.emplace_back(PasteboardType::string, mime->text().toStdU16String());
    for (auto const& format : mime->formats()) {
        auto type = pasteboardTypeForTarget(format.toStdString());
        if (!type || *type == PasteboardType::string || !isTextPasteboardType(*type))
            continue;
        if (std::ranges::find(m_written, *type, &Representations::value_type::first) != m_written.end())
            continue;
        if (auto text = utf16FromUtf8(toStdString(mime->data(format))))
            m_written.emplace_back(std::move(*type), std::move(*text));
    }
}

bool X11Pasteboard::isQtWindow(std::uint32_t window) const
{
    return window != 0 && m_qtIdMask != 0 && (window & ~m_qtIdMask) == m_qtIdBase;
}

bool X11Pasteboard::ownsSelection()
{
    if (!m_clipboard)
        return false;
    // Qt learns of a new owner only when its events are handled; the server knows now.
    auto const owner = m_reader->owner();
    if (!owner || m_qtIdMask == 0)
        return m_clipboard->ownsClipboard();
    return isQtWindow(*owner);
}

std::vector<std::string> X11Pasteboard::ownTypes() const
{
    std::vector<std::string> types;
    for (auto const& [type, bytes] : m_written)
        types.push_back(type);
    return types;
}

std::optional<std::u16string> X11Pasteboard::ownString(std::string_view type) const
{
    auto it = std::ranges::find(m_written, type, &Representations::value_type::first);
    if (it == m_written.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> X11Pasteboard::ownData(std::string_view type) const
{
    auto it = std::ranges::find(m_written, type, &Representations::value_type::first);
    if (it == m_written.end())
        return std::nullopt;
    return utf8FromUtf16(it->second);
}

std::vector<std::string> X11Pasteboard::types()
{
    if (ownsSelection())
        return ownTypes();
    m_reader->beginRead();
    auto targets = foreignTargets();
    return targets ? pasteboardTypesForTargets(*targets) : std::vector<std::string> {};
}

std::optional<std::u16string> X11Pasteboard::stringForType(std::string_view type)
{
    if (!isTextPasteboardType(type))
        return std::nullopt;
    if (ownsSelection())
        return ownString(type);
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
    m_refusedWrite.reset();
    m_written.clear();
    ++m_changeCount;
    if (ownsSelection()) {
        m_writing = true;
        m_clipboard->clear(QClipboard::Clipboard);
        m_writing = false;
        return;
    }
    // Taking the selection away from another owner here would stamp it with the server's
    // time, newer than Qt's, and Qt's next claim would be refused; QClipboard::clear() would
    // ask that owner for its formats first, which freezes on a stalled owner. So its contents
    // are only dropped from our view, and the next write takes the selection.
    if (auto owner = m_reader->owner(); owner && *owner != 0)
        m_cleared = OwnerMoment { *owner, m_changeCount };
}

bool X11Pasteboard::setString(std::u16string_view text, std::string_view type)
{
    if (!m_clipboard)
        return false;
    m_refusedWrite.reset();
    // Taking the selection drops whatever another owner offered.
    if (!ownsSelection())
        m_written.clear();
    auto it = std::ranges::find(m_written, type, &Representations::value_type::first);
    if (it != m_written.end())
        it->second = std::u16string(text);
    else
        m_written.emplace_back(std::string(type), std::u16string(text));
    publishWritten();
    ++m_changeCount;
    m_cleared.reset();
    if (ownsSelection())
        return true;
    // Qt dates its claim by the last event it has handled. A copy elsewhere that Qt has not
    // heard of yet is newer, so the server kept that one although ours came later. Once Qt has
    // handled that copy its clock is past it: claim again then, unless yet another copy came.
    if (auto owner = m_reader->owner(); owner && *owner != 0) {
        m_refusedWrite = RefusedWrite { *owner, std::move(m_written) };
        QTimer::singleShot(refusedWriteRetryDelay, this, &X11Pasteboard::retryRefusedWrite);
    }
    m_written.clear();
    return false;
}

void X11Pasteboard::retryRefusedWrite()
{
    if (!m_refusedWrite)
        return;
    auto refused = std::move(*m_refusedWrite);
    m_refusedWrite.reset();
    if (m_reader->owner() != refused.owner)
        return;
    m_written = std::move(refused.written);
    publishWritten();
    ++m_changeCount;
    if (!ownsSelection())
        m_written.clear();
}

void X11Pasteboard::publishWritten()
{
    auto* mime = new QMimeData;
    for (auto const& [type, text] : m_written) {
        if (type == PasteboardType::string) {
            mime->setText(QString::fromStdU16String(text));
            continue;
        }
        auto const bytes = utf8FromUtf16(text);
        mime->setData(
            mimeTypeForPasteboardType(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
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
    OwnerMoment const now { *owner, m_changeCount };
    if (m_stall == now || m_cleared == now)
        return std::nullopt;
    auto list = m_reader->targets();
    if (list.status == X11SelectionReader::Status::timedOut)
        m_stall = now;
    if (list.status != X11SelectionReader::Status::answered)
        return std::nullopt;
    return std::move(list.targets);
}

std::optional<X11Pasteboard::ForeignData> X11Pasteboard::foreignData(std::string_view type)
{
    auto const owner = m_reader->owner();
    m_reader->beginRead();
    auto targets = foreignTargets();
    if (!targets || !owner)
        return std::nullopt;
    // A refusal lets the next target of the same type be tried; bytes that arrive decide.
    for (auto const& target : targetsForPasteboardType(type, *targets)) {
        auto converted = m_reader->convert(target);
        if (converted.status == X11SelectionReader::Status::answered)
            return ForeignData { target, std::move(converted.propertyType), std::move(converted.bytes) };
        if (converted.status == X11SelectionReader::Status::timedOut) {
            m_stall = OwnerMoment { *owner, m_changeCount };
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace wordloom
