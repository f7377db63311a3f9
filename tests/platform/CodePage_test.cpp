/*
 * Tests code page conversion in three layers: CodePage encodes and decodes text for a numeric page
 * and validates UTF-8, CodePageSettings maps locales to ANSI and OEM pages, and TextFileCodec
 * chooses a decoding from a byte order mark or from the pages CodePageSettings holds. The pages
 * set through CodePageSettings are shared state, so the TextFileCodec fixture resets them after
 * each test.
 */
#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"
#include "platform/TextFileCodec.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

// One round trip: the page number, the text, and the exact bytes that page gives for it.
struct EncodeCase
{
    const char *name;
    int codePage;
    QString text;
    QByteArray bytes;
};

class EncodeTest : public testing::TestWithParam<EncodeCase>
{
};

// Both directions are checked, so each case also proves that decode undoes encode for that text.
TEST_P(EncodeTest, EncodesAndDecodesBack)
{
    const EncodeCase &c = GetParam();
    EXPECT_EQ(CodePage::encode(c.text, c.codePage), c.bytes);
    EXPECT_EQ(CodePage::decode(c.bytes, c.codePage), c.text);
}

// The lambda names each instance after its case, so a failure reports cp936 rather than an index.
INSTANTIATE_TEST_SUITE_P(
    CodePages, EncodeTest,
    testing::Values(
        EncodeCase{"utf8", 65001, QStringLiteral(u"Grüße 无法"), QByteArray("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA0\xE6\xB3\x95")},
        EncodeCase{"cp1252", 1252, QStringLiteral(u"Grüße €"), QByteArray("Gr\xFC\xDF" "e \x80")},
        EncodeCase{"cp1250", 1250, QStringLiteral(u"Łódź"), QByteArray("\xA3\xF3\x64\x9F")},
        EncodeCase{"cp1251", 1251, QStringLiteral(u"Привет"), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")},
        EncodeCase{"cp437", 437, QStringLiteral(u"é░"), QByteArray("\x82\xB0")},
        EncodeCase{"cp850", 850, QStringLiteral(u"Ø"), QByteArray("\x9D")},
        EncodeCase{"cp866", 866, QStringLiteral(u"Дом"), QByteArray("\x84\xAE\xAC")},
        EncodeCase{"cp932", 932, QStringLiteral(u"日本"), QByteArray("\x93\xFA\x96\x7B")},
        EncodeCase{"cp936", 936, QStringLiteral(u"无法"), QByteArray("\xCE\xDE\xB7\xA8")},
        EncodeCase{"cp949", 949, QStringLiteral(u"한"), QByteArray("\xC7\xD1")},
        EncodeCase{"cp950", 950, QStringLiteral(u"無"), QByteArray("\xB5\x4C")}),
    [](const testing::TestParamInfo<EncodeCase> &info) { return std::string(info.param.name); });

TEST(CodePageTest, UnrepresentableCharactersBecomeTheDefaultCharacter)
{
    // Page 1252 has no form for the middle character, so it becomes the single byte ?, and the
    // letters around it keep their places.
    EXPECT_EQ(CodePage::encode(QStringLiteral(u"a无b"), 1252), QByteArray("a?b"));
    // A surrogate pair is one character and gives one default character.
    EXPECT_EQ(CodePage::encode(QString::fromUcs4(U"x\U0001F600y"), 1252), QByteArray("x?y"));
    // Lone surrogates never crash, in any page.
    const QString lone = QString(QChar(0xD800)) + QLatin1Char('z') + QChar(0xDC00);
    // Even UTF-8, which can encode every valid character, gives one ? for each unpaired surrogate.
    EXPECT_EQ(CodePage::encode(lone, 65001), QByteArray("?z?"));
    EXPECT_EQ(CodePage::encode(lone, 936), QByteArray("?z?"));
}

TEST(CodePageTest, InvalidBytesDecodeToReplacementCharacter)
{
    // An invalid UTF-8 byte becomes U+FFFD and decoding goes on with the next byte.
    EXPECT_EQ(CodePage::decode(QByteArray("a\xFF" "b"), 65001), QStringLiteral(u"a\uFFFDb"));
    // A lead byte cut off at the end of the data.
    EXPECT_EQ(CodePage::decode(QByteArray("a\xCE"), 936), QStringLiteral(u"a\uFFFD"));
    // The length 3 keeps the NUL inside the array; it must decode to a NUL character rather than
    // end the string.
    EXPECT_EQ(CodePage::decode(QByteArray("a\0b", 3), 1252), QString(QStringLiteral("a")) + QChar(0) + QLatin1Char('b'));
}

TEST(CodePageTest, Utf8Validation)
{
    EXPECT_TRUE(CodePage::isValidUtf8(QByteArray("plain \xE6\x97\xA0")));
    // Overlong forms, encoded surrogates, bytes from another page and a sequence cut short at the
    // end must all be rejected.
    EXPECT_FALSE(CodePage::isValidUtf8(QByteArray("\xC0\x80")));         // overlong
    EXPECT_FALSE(CodePage::isValidUtf8(QByteArray("\xED\xA0\x80")));     // surrogate
    EXPECT_FALSE(CodePage::isValidUtf8(QByteArray("Gr\xFC\xDF" "e")));   // cp1252 text
    EXPECT_FALSE(CodePage::isValidUtf8(QByteArray("\xE6\x97")));         // cut short
}

TEST(CodePageSettingsTest, LocaleDefaultsFollowWine)
{
    // Each row gives a locale and the ANSI and OEM pages it must map to; de_DE, for example, takes
    // OEM 850 where en_US takes 437 with the same ANSI 1252.
    struct Row { const char *locale; int ansi; int oem; };
    for (const Row &row : {Row{"C", 1252, 437}, Row{"en_US.UTF-8", 1252, 437}, Row{"de_DE.UTF-8", 1252, 850},
                           Row{"ru_RU.UTF-8", 1251, 866}, Row{"zh_CN.UTF-8", 936, 936}, Row{"ja_JP.UTF-8", 932, 932}}) {
        EXPECT_EQ(CodePageSettings::legacyAnsiForLocale(row.locale), row.ansi) << row.locale;
        EXPECT_EQ(CodePageSettings::oemForLocale(row.locale), row.oem) << row.locale;
    }
}

TEST(CodePageSettingsTest, ALocaleTheHostLacksGivesWinesFallbackPages)
{
    // Both are handed to ScopedEnv without a value before LANG is set, so the pages below are
    // expected to follow LANG.
    const ScopedEnv all("LC_ALL");
    const ScopedEnv ctype("LC_CTYPE");
    const struct
    {
        const char *locale;
        int ansi;
        int oem;
    } rows[] = {{"ru_ZZ.UTF-8", 1252, 437}, {"zh_QQ.GB18030", 1252, 437}, {"C.UTF-8", 1252, 437}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.locale);
        const ScopedEnv lang("LANG", row.locale);
        // Only C.UTF-8 is expected to be installed; the made-up territories must fall back to 1252
        // and 437, even though their language alone would choose other pages.
        EXPECT_EQ(CodePageSettings::isLocaleInstalled(row.locale), QByteArray(row.locale) == "C.UTF-8");
        EXPECT_EQ(CodePageSettings::legacyAnsiCodePage(), row.ansi);
        EXPECT_EQ(CodePageSettings::oemCodePage(), row.oem);
    }
    // Where the host has a Russian locale, its pages are taken.
    const ScopedEnv lang("LANG", "ru_RU.UTF-8");
    // Hosts differ, so the Russian pages are compared only where that locale exists.
    if (CodePageSettings::isLocaleInstalled("ru_RU.UTF-8")) {
        EXPECT_EQ(CodePageSettings::legacyAnsiCodePage(), 1251);
        EXPECT_EQ(CodePageSettings::oemCodePage(), 866);
    }
    // LC_ALL is taken by its name, installed or not, as Wine does.
    const ScopedEnv russianAll("LC_ALL", "ru_ZZ.UTF-8");
    // ru_ZZ is not installed, yet through LC_ALL it gives 1251 and 866, unlike the same kind of
    // name given in LANG above.
    EXPECT_EQ(CodePageSettings::legacyAnsiCodePage(), 1251);
    EXPECT_EQ(CodePageSettings::oemCodePage(), 866);
}

class TextFileCodecTest : public testing::Test
{
protected:
    // Puts back the default pages after the tests below change them.
    void TearDown() override { CodePageSettings::reset(); }
};

TEST_F(TextFileCodecTest, ByteOrderMarksSelectTheDecoding)
{
    // A UTF-8 BOM is stripped and the rest is read as UTF-8; FF FE and FE FF select UTF-16
    // little-endian and big-endian.
    EXPECT_EQ(TextFileCodec::decode(QByteArray("\xEF\xBB\xBF" "[A]\xC3\xA4")), QStringLiteral(u"[A]ä"));
    EXPECT_EQ(TextFileCodec::decode(QByteArray("\xFF\xFE[\0A\0]\0", 8)), QStringLiteral("[A]"));
    EXPECT_EQ(TextFileCodec::decode(QByteArray("\xFE\xFF\0[\0A\0]", 8)), QStringLiteral("[A]"));
    // An odd trailing byte of UTF-16 text is dropped, not read past.
    EXPECT_EQ(TextFileCodec::decode(QByteArray("\xFF\xFE" "A\0B", 5)), QStringLiteral("A"));
}

TEST_F(TextFileCodecTest, LegacyFilesFallBackToTheLocaleAnsiPage)
{
    // The ANSI page is UTF-8 and the legacy page is 1252: bytes that are not valid UTF-8 decode as
    // 1252, valid UTF-8 decodes as UTF-8, and encoding writes UTF-8.
    CodePageSettings::setAnsiCodePage(CodePage::Utf8);
    CodePageSettings::setLegacyAnsiCodePage(1252);
    EXPECT_EQ(TextFileCodec::decode(QByteArray("Gr\xFC\xDF" "e")), QStringLiteral(u"Grüße"));
    EXPECT_EQ(TextFileCodec::decode(QByteArray("Gr\xC3\xBC\xC3\x9F" "e")), QStringLiteral(u"Grüße"));
    EXPECT_EQ(TextFileCodec::encode(QStringLiteral(u"ü")), QByteArray("\xC3\xBC"));

    CodePageSettings::setAnsiCodePage(936);
    // With ANSI 936 the last character, which that page lacks, becomes ?, after the bytes of the
    // two characters it does have.
    EXPECT_EQ(TextFileCodec::encode(QStringLiteral(u"无法한")), QByteArray("\xCE\xDE\xB7\xA8?"));
}

} // namespace
