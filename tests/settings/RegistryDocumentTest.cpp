/*
 * Checks the registry export text that RegistryDocument reads and writes. Values that are set and
 * serialized must parse back unchanged, and new documents use fixed export spellings. Parsed
 * exports are written back in their own encoding and line endings, Set edits only the value it
 * names, and malformed input makes Parse return nothing. RoundTrip chains Set, Serialize, Parse
 * and Find, so a failure anywhere in that chain shows as an empty optional.
 */
#include "settings/RegistryDocument.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// Every test uses this key; one parsing test spells it in other letter cases to show that key
// paths match regardless of case.
const QString SettingsKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Brannock\\Tallimer");

std::optional<RegistryValue> RoundTrip(const QString& name, const RegistryValue& value)
{
    RegistryDocument doc;
    doc.Set(SettingsKey, name, value);
    const auto parsed = RegistryDocument::Parse(doc.Serialize());
    if (!parsed)
        return std::nullopt;
    return parsed->Find(SettingsKey, name);
}

QString Utf8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(RegistryDocument, TextsAndNamesRoundTripExactly)
{
    // A lone high surrogate has no valid UTF-8 form, yet it must come back as the same UTF-16
    // unit.
    const QString lone = QString(QChar(u'x')) + QChar(char16_t(0xd800)) + QChar(u'y');
    const QString longBreaks = QString(300, u'w') + u'\n' + QString(5, u'"');
    const QString cases[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("C:\\dir\\"),
        QStringLiteral("\\\\"),
        Utf8("Zürich ✓ \xf0\x9f\x95\x92"),
        QStringLiteral("line1\nline2"),
        QStringLiteral("crlf\r\nend\r\n"),
        QStringLiteral("tab\there"),
        QString::fromUtf16(u"a\0b", 3),
        lone,
        longBreaks,
        QStringLiteral("[not a key]"),
        QStringLiteral("\\u0041 stays"),
    };
    // Each text is tried as a String value's contents and, unless empty, as a value name holding
    // Dword 7. Names with quotes, brackets or breaks therefore take the quoted-name path both
    // ways.
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto asValue = RoundTrip(QStringLiteral("Name"), RegistryValue::String(text));
        ASSERT_TRUE(asValue);
        EXPECT_EQ(asValue->Kind, RegistryValue::Type::String);
        EXPECT_EQ(asValue->Text, text);

        if (text.isEmpty())
            continue; // the empty name is the key's default value, covered below
        const auto asName = RoundTrip(text, RegistryValue::Dword(7));
        ASSERT_TRUE(asName);
        EXPECT_EQ(asName->Number, 7u);
    }
}

TEST(RegistryDocument, WritesTheRegistryExportForms)
{
    RegistryDocument doc;
    // 12 is written as eight lowercase hex digits, 0000000c, and 0xffffffff as ffffffff.
    doc.Set(SettingsKey, QStringLiteral("PlotHours"), RegistryValue::Dword(12));
    doc.Set(SettingsKey, QStringLiteral("Neg"), RegistryValue::Dword(0xffffffffu));
    doc.Set(SettingsKey, QStringLiteral("Quote\"d"), RegistryValue::String(QStringLiteral("a\\b\"c")));
    // A text with a line break cannot stay on one quoted line, so it is written as hex(1) bytes:
    // its UTF-16LE units plus a two-byte terminator, A\nB giving 41,00,0a,00,42,00,00,00.
    doc.Set(SettingsKey, QStringLiteral("Lines"), RegistryValue::String(QStringLiteral("A\nB")));
    doc.Set(SettingsKey, QString(), RegistryValue::String(QStringLiteral("default")));
    // A new document gets the version 5.00 header, a blank line and LF endings. Values keep the
    // order of Set, the empty name becomes @, and quotes and backslashes inside quoted parts gain
    // a backslash.
    EXPECT_EQ(doc.Serialize(),
        QByteArray("Windows Registry Editor Version 5.00\n"
                   "\n"
                   "[HKEY_CURRENT_USER\\Software\\Brannock\\Tallimer]\n"
                   "\"PlotHours\"=dword:0000000c\n"
                   "\"Neg\"=dword:ffffffff\n"
                   "\"Quote\\\"d\"=\"a\\\\b\\\"c\"\n"
                   "\"Lines\"=hex(1):41,00,0a,00,42,00,00,00\n"
                   "@=\"default\"\n"));
}

TEST(RegistryDocument, ReadsRealExportsIncludingWrappedBytesCrLfAndUtf16)
{
    // The input mixes what a reader must accept: CRLF endings, a ; comment, a second key with its
    // own PlotHours, a key line in other case, an uppercase DWORD prefix with hex A8 (168), and a
    // hex(2) list continued by a trailing backslash and an indented line.
    const QByteArray exported = "Windows Registry Editor Version 5.00\r\n"
                                "\r\n"
                                "; a comment\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Brannock\\Other]\r\n"
                                "\"PlotHours\"=dword:00000001\r\n"
                                "\r\n"
                                "[hkey_current_user\\software\\brannock\\TALLIMER]\r\n"
                                "\"PlotHours\"=DWORD:000000A8\r\n"
                                "\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,\\\r\n"
                                "  78,00,00,00\r\n"
                                "\"Multi\"=hex(7):41,00,00,00,00,00\r\n"
                                "\"Gone\"=-\r\n"
                                "\"Bad\"=dword:xyz\r\n";
    QStringEncoder toUtf16(QStringEncoder::Utf16LE);
    // The second input is the same text in UTF-16LE behind an FF FE byte order mark.
    const QByteArray utf16 = QByteArray("\xff\xfe", 2) + QByteArray(toUtf16(QString::fromUtf8(exported)));

    for (const QByteArray& bytes : { exported, utf16 }) {
        const auto doc = RegistryDocument::Parse(bytes);
        ASSERT_TRUE(doc);
        // Value names also match regardless of case, and the PlotHours under the Other key is not
        // the one found.
        const auto hours = doc->Find(SettingsKey, QStringLiteral("plothours"));
        ASSERT_TRUE(hours);
        EXPECT_EQ(hours->Kind, RegistryValue::Type::Dword);
        EXPECT_EQ(hours->Number, 168u);
        const auto path = doc->Find(SettingsKey, QStringLiteral("Path"));
        ASSERT_TRUE(path);
        EXPECT_EQ(path->Kind, RegistryValue::Type::ExpandString);
        EXPECT_EQ(path->Text, QStringLiteral("%TEMP%\\x"));
        // A hex(7) list, a =- deletion and an unreadable dword are kept as Type::Other rather than
        // failing the parse.
        for (const char* other : { "Multi", "Gone", "Bad" })
            EXPECT_EQ(doc->Find(SettingsKey, QString::fromLatin1(other))->Kind, RegistryValue::Type::Other) << other;
        EXPECT_FALSE(doc->Find(SettingsKey, QStringLiteral("Missing")));
        // Written back in the form it came in.
        EXPECT_EQ(doc->Serialize(), bytes);
    }
}

TEST(RegistryDocument, SetChangesOnlyItsOwnValue)
{
    const QByteArray before = "Windows Registry Editor Version 5.00\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Brannock\\Tallimer]\r\n"
                              "\"A\"=\"1\"\r\n"
                              "\"PlotHours\"=\"text where a number belongs\"\r\n"
                              "\"B\"=hex:01,02\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Brannock\\Other]\r\n"
                              "\"PlotHours\"=dword:00000005\r\n";
    auto doc = RegistryDocument::Parse(before);
    ASSERT_TRUE(doc);
    doc->Set(SettingsKey, QStringLiteral("PlotHours"), RegistryValue::Dword(24));
    // PlotHours held text, so its line is replaced in place with a dword, 24 written as 00000018.
    // New goes at the end of its key's block, before the blank line, with the document's CRLF
    // ending.
    doc->Set(SettingsKey, QStringLiteral("New"), RegistryValue::String(QStringLiteral("x\ny")));
    EXPECT_EQ(doc->Serialize(),
        QByteArray("Windows Registry Editor Version 5.00\r\n"
                   "\r\n"
                   "[HKEY_CURRENT_USER\\Software\\Brannock\\Tallimer]\r\n"
                   "\"A\"=\"1\"\r\n"
                   "\"PlotHours\"=dword:00000018\r\n"
                   "\"B\"=hex:01,02\r\n"
                   "\"New\"=hex(1):78,00,0a,00,79,00,00,00\r\n"
                   "\r\n"
                   "[HKEY_CURRENT_USER\\Software\\Brannock\\Other]\r\n"
                   "\"PlotHours\"=dword:00000005\r\n"));
}

TEST(RegistryDocument, LastOccurrenceCountsAndIsTheOneReplaced)
{
    auto doc = RegistryDocument::Parse("REGEDIT4\n"
                                       "[HKEY_CURRENT_USER\\Software\\Brannock\\Tallimer]\n"
                                       "\"V\"=dword:00000001\n"
                                       "[HKEY_CURRENT_USER\\Software\\Brannock\\Tallimer]\n"
                                       "\"v\"=dword:00000002\n");
    ASSERT_TRUE(doc);
    // When a name occurs more than once, Find returns the last occurrence, here 2 rather than 1.
    EXPECT_EQ(doc->Find(SettingsKey, QStringLiteral("V"))->Number, 2u);
    // Set rewrites that last occurrence and leaves the earlier line. The reparsed value is 3 only
    // because the rewritten line stays last.
    doc->Set(SettingsKey, QStringLiteral("V"), RegistryValue::Dword(3));
    const auto reparsed = RegistryDocument::Parse(doc->Serialize());
    ASSERT_TRUE(reparsed);
    EXPECT_EQ(reparsed->Find(SettingsKey, QStringLiteral("V"))->Number, 3u);
}

TEST(RegistryDocument, RejectsWhatIsNotARegistryExport)
{
    // Each input breaks one rule: a header first, values only inside a key, quoted names, closed
    // quotes, nothing after a value, a closed key bracket, UTF-8 text, or being text at all.
    const QByteArray cases[] = {
        "[HKEY_CURRENT_USER\\Software\\Brannock\\Tallimer]\n\"A\"=dword:00000001\n", // no header
        "Windows Registry Editor Version 5.00\n\"A\"=dword:00000001\n", // value outside a key
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\nA=dword:1\n", // unquoted name
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"open\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"x\" trailing\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"\xff\xfe\"\n", // not UTF-8
        QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(RegistryDocument::Parse(bytes)) << bytes.toStdString();

    // Empty or blank-only input is no error: it parses as a document with no keys.
    for (const QByteArray& empty : { QByteArray(), QByteArray(" \n\n") }) {
        const auto doc = RegistryDocument::Parse(empty);
        ASSERT_TRUE(doc);
        EXPECT_FALSE(doc->Find(SettingsKey, QStringLiteral("A")));
    }
}
