/*
 * Edits the settings store as a list of lines, each keeping its exact physical text alongside what
 * was parsed from it. Parse decodes UTF-8 or UTF-16LE and joins hex continuation lines into one
 * logical line per entry. It records the encoding, the byte order mark, the line end and whether
 * the text ended with one. Find and Set scan that list in order, tracking which section they are
 * in; Set either replaces a line's text with freshly formatted text or inserts new lines.
 * Serialize concatenates the raw texts with the recorded line end and encoding, so untouched lines
 * come back byte for byte.
 */
#include "settings/RegistryDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Written by the default constructor; Parse accepts this header and the older one below.
const QString StoreHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString OldStoreHeader = QStringLiteral("REGEDIT4");

// Keeps hex value lines short, the way registry exports wrap them.
constexpr qsizetype HexLineWidth = 77;

// Accepts ASCII hex digits only.
bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Covers C0 controls and DEL; characters from 0x80 to 0x9f are not treated as controls.
bool IsControl(char16_t c)
{
    return c < 0x20 || c == 0x7f;
}

// True where a quoted form could not carry the text unchanged: control characters
// (line breaks would split the line, NUL would end it) and lone surrogates (not UTF-8).
bool NeedsEscapeAt(const QString& s, qsizetype i)
{
    // Works on an index rather than a character so a surrogate can be checked against its
    // neighbour.
    const char16_t c = s[i].unicode();
    if (IsControl(c))
        return true;
    // A high surrogate is acceptable only when a low surrogate follows it.
    if (QChar::isHighSurrogate(c))
        return i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode());
    if (QChar::isLowSurrogate(c))
        return i == 0 || !QChar::isHighSurrogate(s[i - 1].unicode());
    return false;
}

// True when any position of the text needs escaping, which makes FormatEntry use the hex(1) byte
// form.
bool NeedsByteForm(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (NeedsEscapeAt(text, i))
            return true;
    return false;
}

// Parses a quoted text starting at s[pos] == '"'; leaves pos after the closing quote.
// \\ and \" are escapes; with unicodeEscapes also \uHHHH. Any other backslash is kept
// as it stands, as a hand-edited file would mean it.
std::optional<QString> ParseQuoted(const QString& s, qsizetype& pos, bool unicodeEscapes)
{
    QString out;
    // Steps over the opening quote.
    ++pos;
    while (pos < s.size()) {
        const QChar c = s[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        // A backslash as the last character has no escape partner and falls through to be kept
        // literally.
        if (c == u'\\' && pos + 1 < s.size()) {
            const QChar next = s[pos + 1];
            if (next == u'\\' || next == u'"') {
                out += next;
                pos += 2;
                continue;
            }
            // The bound ensures the backslash, the u and four more characters are present.
            if (unicodeEscapes && next == u'u' && pos + 6 <= s.size()) {
                bool ok = false;
                const uint code = QStringView(s).mid(pos + 2, 4).toUInt(&ok, 16);
                if (ok && IsHexDigit(s[pos + 2]) && IsHexDigit(s[pos + 3]) && IsHexDigit(s[pos + 4])
                    && IsHexDigit(s[pos + 5])) {
                    out += QChar(static_cast<char16_t>(code));
                    pos += 6;
                    continue;
                }
            }
        }
        out += c;
        ++pos;
    }
    // Running out of text before a closing quote is an unterminated quote.
    return std::nullopt;
}

// Only backslash and quote are escaped; FormatEntry sends text with controls or lone surrogates to
// the byte form before this is used.
QString QuoteValueText(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

QString QuoteName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("@");
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (NeedsEscapeAt(name, i)) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

// A blank list yields zero bytes rather than a failure; each comma-separated item must be one or
// two hex digits, so "41,00" gives 0x41 0x00, while "41,,00" or a trailing comma fails.
std::optional<QByteArray> ParseHexBytes(QStringView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    for (QStringView item : list.split(u',')) {
        item = item.trimmed();
        if (item.isEmpty() || item.size() > 2 || !IsHexDigit(item[0]) || (item.size() == 2 && !IsHexDigit(item[1])))
            return std::nullopt;
        bytes.append(static_cast<char>(item.toUInt(nullptr, 16)));
    }
    return bytes;
}

// REG_SZ / REG_EXPAND_SZ bytes: UTF-16LE, normally with one terminating NUL.
std::optional<QString> DecodeUtf16Bytes(const QByteArray& bytes)
{
    // UTF-16 needs whole code units, so an odd byte count is rejected.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Little-endian: the bytes 41,00 give 'A'.
        text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    // Only one terminating NUL is dropped, so 41,00,00,00,00,00 decodes to "A" followed by one
    // NUL.
    if (text.endsWith(QChar(u'\0')))
        text.chop(1);
    return text;
}

// Anything not recognised below keeps the default Kind, Other.
RegistryValue ParseData(QStringView data)
{
    RegistryValue value;
    const auto startsWith = [&](QStringView prefix) { return data.startsWith(prefix, Qt::CaseInsensitive); };
    if (startsWith(u"dword:")) {
        // Six is the length of "dword:".
        const QStringView digits = data.mid(6).trimmed();
        // One to eight hex digits always fit in 32 bits; for example dword:0000000c gives 12, and
        // a longer or non-hex field leaves the value as Other.
        bool ok = digits.size() >= 1 && digits.size() <= 8;
        for (const QChar c : digits)
            ok = ok && IsHexDigit(c);
        if (ok) {
            value.Kind = RegistryValue::Type::Dword;
            value.Number = static_cast<std::uint32_t>(digits.toULong(nullptr, 16));
        }
        return value;
    }
    const bool plain = startsWith(u"hex(1):");
    const bool expand = startsWith(u"hex(2):");
    if (plain || expand) {
        // Seven is the length of both "hex(1):" and "hex(2):".
        const auto bytes = ParseHexBytes(data.mid(7));
        const auto text = bytes ? DecodeUtf16Bytes(*bytes) : std::nullopt;
        if (text) {
            value.Kind = plain ? RegistryValue::Type::String : RegistryValue::Type::ExpandString;
            value.Text = *text;
        }
    }
    return value;
}

// Index just past "name"= (or @=), or -1 when the line is not a value line.
qsizetype DataStart(const QString& s, QString* name)
{
    // pos ends at the first character of the data or stays unused on failure.
    qsizetype pos = 0;
    QString parsedName;
    if (s.startsWith(u'@')) {
        pos = 1;
    } else if (s.startsWith(u'"')) {
        const auto quoted = ParseQuoted(s, pos, true);
        if (!quoted)
            return -1;
        parsedName = *quoted;
    } else {
        return -1;
    }
    // Spaces are allowed on both sides of the '='.
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    if (pos >= s.size() || s[pos] != u'=')
        return -1;
    ++pos;
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    // The name is stored only on success, so a failed line leaves the caller's string unchanged.
    if (name)
        *name = parsedName;
    return pos;
}

bool IsHeader(const QString& trimmed)
{
    // The comparison is exact and case-sensitive on the trimmed line.
    return trimmed == StoreHeader || trimmed == OldStoreHeader;
}

QString KeyOfSection(const QString& trimmed)
{
    // Strips the brackets and surrounding spaces, so "[ A\B ]" names the key "A\B".
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// An entry whose hex data ends in '\' on its last physical line: the parser joins the
// following line to it.
bool EndsOpenByteList(const QString& raw)
{
    // Works on the raw text, so the '\' check sees the end of the last physical line of an entry.
    const QString trimmed = raw.trimmed();
    const qsizetype dataPos = DataStart(trimmed, nullptr);
    return dataPos >= 0 && QStringView(trimmed).mid(dataPos).startsWith(u"hex", Qt::CaseInsensitive)
        && trimmed.endsWith(u'\\');
}

bool SameName(const QString& a, const QString& b)
{
    // Keys and values match case-insensitively, so "plothours" finds "PlotHours".
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

RegistryDocument::RegistryDocument()
{
    // With the default endsWithLineEnd_, this serializes as the header followed by one line end.
    Line header;
    header.Raw = StoreHeader;
    lines_.push_back(header);
}

// logical is the entry with its continuation lines joined, and raw is what Serialize writes back.
std::optional<RegistryDocument::Line> RegistryDocument::ParseLine(const QString& logical, const QString& raw)
{
    Line line;
    line.Raw = raw;
    const QString trimmed = logical.trimmed();
    // Blank lines and ';' comments are kept as Other lines.
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return line;
    if (trimmed.startsWith(u'[')) {
        // A '[' without a closing ']' makes the whole file unparseable.
        if (!trimmed.endsWith(u']'))
            return std::nullopt;
        line.Kind = Line::Type::Section;
        line.Name = KeyOfSection(trimmed);
        return line;
    }
    QString name;
    const qsizetype pos = DataStart(trimmed, &name);
    if (pos < 0)
        return std::nullopt;
    line.Kind = Line::Type::Entry;
    line.Name = name;
    if (pos < trimmed.size() && trimmed[pos] == u'"') {
        qsizetype end = pos;
        const auto text = ParseQuoted(trimmed, end, false);
        // Anything but spaces after the closing quote rejects the file.
        if (!text || !QStringView(trimmed).mid(end).trimmed().isEmpty())
            return std::nullopt;
        line.Value = RegistryValue::String(*text);
    } else {
        // Data of an unrecognised type still makes an Entry line, with an Other value that is kept
        // but not reported as a setting.
        line.Value = ParseData(QStringView(trimmed).mid(pos));
    }
    return line;
}

std::optional<RegistryDocument> RegistryDocument::Parse(QByteArrayView bytes)
{
    RegistryDocument doc;
    QString text;
    // FF FE marks UTF-16LE; the mark is remembered so Serialize writes the same encoding back.
    if (bytes.startsWith("\xff\xfe")) {
        doc.utf16_ = true;
        auto decoder = QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        text = decoder(bytes.sliced(2));
        // A trailing odd byte is checked separately from decoding errors.
        if (decoder.hasError() || bytes.size() % 2 != 0)
            return std::nullopt;
    } else {
        // A UTF-8 byte order mark is stripped before decoding and restored by Serialize.
        if (bytes.startsWith("\xef\xbb\xbf")) {
            doc.utf8Bom_ = true;
            bytes = bytes.sliced(3);
        }
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
    }

    // The line end is taken from the first break only; firstBreak > 0 keeps the index in range.
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak > 0 && text[firstBreak - 1] == u'\r')
        doc.lineEnd_ = QStringLiteral("\r\n");
    // For example "a\nb\n" splits into "a", "b" and "", which records a final line end and drops
    // the empty piece; "" splits into one empty piece, so no final line end is recorded.
    QStringList physical = text.split(u'\n');
    doc.endsWithLineEnd_ = physical.size() > 1 && physical.last().isEmpty();
    if (physical.last().isEmpty())
        physical.removeLast();
    // The carriage return is removed from every line, and Serialize puts lineEnd_ back between
    // lines.
    for (QString& l : physical)
        if (l.endsWith(u'\r'))
            l.chop(1);

    // Drops the header line the default constructor added, since the file's own lines replace it.
    doc.lines_.clear();
    bool seenHeader = false;
    bool inSection = false;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        QString raw = physical[i];
        QString logical = raw.trimmed();
        // Blank lines before the header are kept, and the first non-blank line must be one of the
        // two headers.
        if (!seenHeader) {
            if (logical.isEmpty()) {
                doc.lines_.push_back(Line { Line::Type::Other, raw, {}, {} });
                continue;
            }
            if (!IsHeader(logical))
                return std::nullopt;
            seenHeader = true;
            doc.lines_.push_back(Line { Line::Type::Other, raw, {}, {} });
            continue;
        }
        // Byte lists may continue over several lines, each but the last ending in '\'.
        // A blank line always ends one: otherwise a list left open by a damaged file
        // would swallow the key written after it.
        const qsizetype dataPos = DataStart(logical, nullptr);
        // Only hex data may continue; a quoted or dword line ending in '\' stays a single line.
        if (dataPos >= 0 && QStringView(logical).mid(dataPos).startsWith(u"hex", Qt::CaseInsensitive)) {
            while (logical.endsWith(u'\\') && i + 1 < physical.size() && !physical[i + 1].trimmed().isEmpty()) {
                logical.chop(1);
                ++i;
                logical += physical[i].trimmed();
                // Joined with lineEnd_, so Serialize writes the continuation lines back as they
                // were.
                raw += doc.lineEnd_ + physical[i];
            }
        }
        auto line = ParseLine(logical, raw);
        if (!line)
            return std::nullopt;
        // inSection never turns false again, so entries are only rejected before the first
        // section.
        if (line->Kind == Line::Type::Section)
            inSection = true;
        // A value line before any section rejects the file.
        if (line->Kind == Line::Type::Entry && !inSection)
            return std::nullopt;
        doc.lines_.push_back(std::move(*line));
    }
    // A file of blank lines, or no bytes at all, becomes the default document with just the
    // header.
    if (!seenHeader) {
        // Empty or blank: nothing stored yet, nothing worth keeping.
        return RegistryDocument();
    }
    return doc;
}

// Scans every section with the key's name, so a later duplicate value, even in a repeated section,
// overrides earlier ones; the result may have Kind Other, which callers must check.
std::optional<RegistryValue> RegistryDocument::Find(const QString& keyName, const QString& valueName) const
{
    std::optional<RegistryValue> found;
    bool inKey = false;
    for (const Line& line : lines_) {
        if (line.Kind == Line::Type::Section)
            inKey = SameName(line.Name, keyName);
        else if (inKey && line.Kind == Line::Type::Entry && SameName(line.Name, valueName))
            found = line.Value;
    }
    return found;
}

void RegistryDocument::Set(const QString& keyName, const QString& valueName, const RegistryValue& value)
{
    // Values of kind Other are never written.
    if (value.Kind == RegistryValue::Type::Other)
        return;
    Line entry;
    entry.Kind = Line::Type::Entry;
    entry.Name = valueName;
    entry.Value = value;
    // The raw text is formatted now, using this document's line end for hex continuations.
    entry.Raw = FormatEntry(valueName, value);

    std::optional<std::size_t> lastMatch;
    std::optional<std::size_t> insertAfter; // last entry (or header) of the key's last section
    bool inKey = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.Kind == Line::Type::Section) {
            inKey = SameName(line.Name, keyName);
            if (inKey)
                insertAfter = i;
        } else if (inKey && line.Kind == Line::Type::Entry) {
            // A byte list left open at the end of the file (its last line ends in '\')
            // would take the next line as its continuation and swallow a value added
            // after it; new values go before it instead.
            if (!EndsOpenByteList(line.Raw))
                insertAfter = i;
            if (SameName(line.Name, valueName))
                lastMatch = i;
        }
    }
    if (lastMatch) {
        // Replacement keeps the line's position in the file.
        lines_[*lastMatch] = std::move(entry);
        return;
    }
    if (insertAfter) {
        // Comments and blank lines after the last entry stay after the inserted value.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAfter) + 1, std::move(entry));
        return;
    }
    // A new key is separated from the previous text by a blank line unless the last line is
    // already blank.
    if (!lines_.empty() && !lines_.back().Raw.trimmed().isEmpty())
        lines_.push_back(Line {});
    Line section;
    section.Kind = Line::Type::Section;
    section.Name = keyName;
    // The key is written exactly as given, inside brackets.
    section.Raw = u'[' + keyName + u']';
    lines_.push_back(std::move(section));
    lines_.push_back(std::move(entry));
    // Set so the appended value line ends with a line end.
    endsWithLineEnd_ = true;
}

// A Dword gets eight lowercase hex digits, so 12 becomes dword:0000000c; a String without controls
// or lone surrogates is quoted, and every other text, including any ExpandString, is written as
// hex bytes.
QString RegistryDocument::FormatEntry(const QString& valueName, const RegistryValue& value) const
{
    const QString name = QuoteName(valueName) + u'=';
    if (value.Kind == RegistryValue::Type::Dword)
        return name + QStringLiteral("dword:%1").arg(value.Number, 8, 16, QChar(u'0'));
    if (value.Kind == RegistryValue::Type::String && !NeedsByteForm(value.Text))
        return name + QuoteValueText(value.Text);

    const bool expand = value.Kind == RegistryValue::Type::ExpandString;
    QString out = name + (expand ? QStringLiteral("hex(2):") : QStringLiteral("hex(1):"));
    QString withNul = value.Text;
    // The registry's byte form includes the terminating NUL, which DecodeUtf16Bytes removes on
    // reading.
    withNul += QChar(u'\0');
    qsizetype lineLen = out.size();
    const qsizetype byteCount = withNul.size() * 2;
    for (qsizetype i = 0; i < byteCount; ++i) {
        const char16_t unit = withNul[i / 2].unicode();
        // Low byte first, so "A" becomes 41,00,00,00.
        const unsigned byte = (i % 2 == 0) ? (unit & 0xffu) : (unit >> 8);
        QString token = QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0'));
        // The last byte has no comma after it.
        if (i + 1 < byteCount)
            token += u',';
        // A token that would pass the width wraps the line with '\', the line end and a two-space
        // indent, which Parse joins back into one logical line.
        if (lineLen + token.size() > HexLineWidth) {
            out += u'\\' + lineEnd_ + QStringLiteral("  ");
            lineLen = 2;
        }
        out += token;
        lineLen += token.size();
    }
    return out;
}

QByteArray RegistryDocument::Serialize() const
{
    QString text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].Raw;
        // The last line ends with a line end only when the parsed text did, or when Set appended a
        // new key.
        if (i + 1 < lines_.size() || endsWithLineEnd_)
            text += lineEnd_;
    }
    if (utf16_) {
        auto encoder = QStringEncoder(QStringEncoder::Utf16LE);
        // The UTF-16LE byte order mark is written first, matching what Parse detects.
        QByteArray out("\xff\xfe", 2);
        out += QByteArray(encoder(text));
        return out;
    }
    QByteArray out = utf8Bom_ ? QByteArray("\xef\xbb\xbf") : QByteArray();
    out += text.toUtf8();
    return out;
}
