/*
 * Writes small layout files into a temporary folder and reads them back through TIniFile, to pin
 * down key lookup, number parsing, quotes, a missing file and text encodings. The fixture owns the
 * folder, and its writer returns the path that the reader's constructor takes. Each read passes a
 * default, so a failed lookup shows up as that value.
 */
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public testing::Test {
protected:
    // Reuses one path and truncates it, so a later call replaces the earlier file. The QFile
    // closes on return, which puts the bytes on disk before a reader opens them.
    std::string Write(const QByteArray& bytes)
    {
        QString path = FDir.filePath("layout.for");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path.toStdString();
    }
    QTemporaryDir FDir;
};

TEST_F(IniFileTest, SectionsAndKeysIgnoreLetterCase)
{
    TIniFile ini(Write("; comment\r\nstray=1\r\n[DTFormatInfo]\r\n  High = 3 \r\n[strFieldName]\r\n0=chk\r\n0=second\r\n"));
    EXPECT_EQ(ini.ReadInteger("dtformatinfo", "HIGH", 0), 3);
    EXPECT_EQ(ini.ReadString("STRFIELDNAME", "0", "-"), "chk"); // the first of two equal keys
    EXPECT_EQ(ini.ReadString("strFieldName", "1", "-"), "-");
    EXPECT_EQ(ini.ReadString("Missing", "0", "-"), "-");
    EXPECT_EQ(ini.ReadString("", "stray", "-"), "-"); // keys before any section belong to none
}

TEST_F(IniFileTest, IntegersThatAreNoIntegersGiveTheDefault)
{
    // The row number becomes the key: 2147483648 is stored as "9=2147483648". It is one past the
    // largest 32-bit int, so it has to give 99 rather than wrap.
    const std::pair<const char*, int> cases[] = {
        {"12", 12}, {"-3", -3}, {"+5", 5}, {"", 99}, {"12abc", 99}, {"1.5", 99}, {"abc", 99},
        {"+-1", 99}, {"2147483647", 2147483647}, {"2147483648", 99}, {"0x10", 99},
    };
    QByteArray text = "[s]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        text += QByteArray::number(qulonglong(i)) + "=" + cases[i].first + "\n";
    TIniFile ini(Write(text));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("s", std::to_string(i), 99), cases[i].second) << "value '" << cases[i].first << "'";
}

TEST_F(IniFileTest, QuotedValuesLoseTheirQuotes)
{
    // Quotes go only as a matching pair; the lone one in c stays part of the value.
    TIniFile ini(Write("[s]\na=\"x y\"\nb='z'\nc=\"open\n"));
    EXPECT_EQ(ini.ReadString("s", "a", ""), "x y");
    EXPECT_EQ(ini.ReadString("s", "b", ""), "z");
    EXPECT_EQ(ini.ReadString("s", "c", ""), "\"open");
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    TIniFile ini(FDir.filePath("absent.for").toStdString());
    EXPECT_EQ(ini.ReadString("DTFormatInfo", "high", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("DTFormatInfo", "high", 7), 7);
}

TEST_F(IniFileTest, ChineseCaptionsInUtf8AndInGb18030)
{
    const QString text = QString::fromUtf8("[strFieldTital]\r\n1=编号\r\n2=预算编码\r\n[节]\r\n键=合计\r\n");
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray gbBytes = gb.encode(text);
    ASSERT_NE(gbBytes, text.toUtf8()); // the fixture really is in the other encoding
    // The same text goes in as plain UTF-8, as UTF-8 with a byte order mark, and as GB18030. A
    // mark left in front of the first line would hide the section [strFieldTital].
    for (const QByteArray& bytes : {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), gbBytes}) {
        TIniFile ini(Write(bytes));
        EXPECT_EQ(ini.ReadString("strFieldTital", "1", ""), "编号");
        EXPECT_EQ(ini.ReadString("STRFIELDTITAL", "2", ""), "预算编码");
        EXPECT_EQ(ini.ReadString("节", "键", ""), "合计");
    }
}

} // namespace
