/*
 * Pins the bytes of the file request protocol in both directions, with buffers in memory in place
 * of a connection. Requests, replies and texts are compared with bytes spelled in hex; written
 * requests are then fed to the server's reader, first unchanged and later with single bytes
 * altered. That last test also takes the class description's length from the hex constants to find
 * the path, so a change of format must reach them too.
 */
#include "lan/LanWire.h"

#include "lan/FileDispatcher.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The lambda holds the buffer by reference, so the buffer must outlive the reader. A read error,
// which QIODevice reports as -1, is handed on as 0 bytes.
LanWire::Reader wireReaderOf(QBuffer &buffer)
{
    return LanWire::Reader([&buffer](char *data, qint64 maxSize) { return qMax<qint64>(0, buffer.read(data, maxSize)); });
}

// An empty append takes the overload of sendFileInfo without that argument, so both ways of
// calling it can be compared.
QByteArray wireSentRequest(qint32 kind, const QString &path, std::optional<bool> append)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool sent = append ? FileDispatcher::sendFileInfo(buffer, kind, path, *append)
                             : FileDispatcher::sendFileInfo(buffer, kind, path);
    EXPECT_TRUE(sent);
    return buffer.data();
}

// The request as the table of the protocol lays it out, for the path "/p/é😀".
const char *const WireRequestHead = "ACED0005"  // stream magic and version
                                    "7704";     // data block of 4 bytes: the request kind
// Each name follows its length in two bytes: 0016 is 22, the length of the class name, and 000E is
// 14, that of the field's type. A changed name needs its length changed with it.
const char *const WireClassDescription
    = "73" "72"                                          // an object, its class description
      "0016" "6F7276656C6C612E6C616E2E53657276656450617468" // "orvella.lan.ServedPath"
      "6F72766C616E3031"                                 // version number
      "03" "0001"                                        // flags, one field
      "4C" "0004" "70617468"                             // "L", "path"
      "74" "000E" "4C6F7276656C6C612F546578743B"         // "Lorvella/Text;"
      "78" "70";                                         // end of annotations, no parent
// 000B counts encoded bytes, not characters: 3 for "/p/", 2 for é and 3 for each half of 😀 make
// 11.
const char *const WirePath = "74" "000B" "2F702F" "C3A9" "EDA0BD" "EDB880"; // "/p/" é, 😀 as two halves
const char *const WireSeparator = "7702" "002F" "78";

QByteArray wireHex(const QString &hex)
{
    return QByteArray::fromHex(QString(hex).remove(QLatin1Char(' ')).toLatin1());
}

TEST(LanWireTest, RequestsHoldExactlyTheProtocolsBytes)
{
    const QString path = QStringLiteral("/p/") + QChar(0xE9) + QString::fromUcs4(U"\U0001F600");
    const QString body = QString::fromLatin1(WireClassDescription) + QString::fromLatin1(WirePath)
                         + QString::fromLatin1(WireSeparator);
    const QString head = QString::fromLatin1(WireRequestHead);
    // The request kind fills the four bytes the head announces. Only a write goes on after the
    // body, with a data block of one byte: 00 to replace, 01 to append. Leaving the argument out
    // must send the same bytes as passing false.
    const struct
    {
        const char *name;
        qint32 kind;
        std::optional<bool> append;
        QString hex;
    } cases[] = {
        {"read", FileDispatcher::READ_REQUEST, std::nullopt, head + "00000001" + body},
        {"write, three arguments", FileDispatcher::WRITE_REQUEST, std::nullopt, head + "00000002" + body + "770100"},
        {"write, replace", FileDispatcher::WRITE_REQUEST, false, head + "00000002" + body + "770100"},
        {"write, append", FileDispatcher::WRITE_REQUEST, true, head + "00000002" + body + "770101"},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(wireSentRequest(each.kind, path, each.append).toHex().toUpper(), wireHex(each.hex).toHex().toUpper());
    }
}

TEST(LanWireTest, RepliesHoldExactlyTheProtocolsBytes)
{
    EXPECT_EQ(LanWire::acceptedReply(), wireHex("ACED0005 770101"));
    EXPECT_EQ(LanWire::refusedReply(QStringLiteral("No")), wireHex("ACED0005 770100 74 0002 4E6F"));
}

// Modified UTF-8 differs from the plain form in two rows: U+0000 takes two bytes, and a character
// above U+FFFF is written as two surrogates of three bytes each, six in all.
TEST(LanWireTest, TextsAreModifiedUtf8AndReadBack)
{
    const struct
    {
        QString text;
        const char *hex;
    } cases[] = {
        {QStringLiteral(""), "0000"},
        {QStringLiteral("abc"), "0003 616263"},
        {QString(QChar(0)), "0002 C080"},
        {QString(QChar(0xE9)), "0002 C3A9"},
        {QString(QChar(0x20AC)), "0003 E282AC"},
        {QString::fromUcs4(U"\U0001F600"), "0006 EDA0BD EDB880"},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.hex);
        EXPECT_EQ(LanWire::encodeText(each.text), wireHex(QString::fromLatin1(each.hex)));
        QBuffer buffer;
        buffer.setData(wireHex(QString::fromLatin1(each.hex)));
        buffer.open(QIODevice::ReadOnly);
        LanWire::Reader reader = wireReaderOf(buffer);
        EXPECT_EQ(reader.text("text"), each.text);
    }
    // The length has two bytes, so 65535 encoded bytes still fit and 65536 give no result. An "a"
    // takes one byte, which makes the character count the byte count here.
    EXPECT_FALSE(LanWire::encodeText(QString(0x10000, QLatin1Char('a'))));
    EXPECT_TRUE(LanWire::encodeText(QString(0xFFFF, QLatin1Char('a'))));
}

TEST(LanWireTest, RefusesBytesThatAreNoModifiedUtf8Text)
{
    const char *const cases[] = {
        "0001 00",          // a bare 00
        "0004 F09F9880",    // a character above U+FFFF in four bytes
        "0003 EDA0BD",      // a surrogate half alone
        "0002 C0AF",        // "/" in two bytes
        "0002 C341",        // no continuation byte
        "0002 C3",          // cut short
    };
    for (const char *hex : cases) {
        SCOPED_TRACE(hex);
        QBuffer buffer;
        buffer.setData(wireHex(QString::fromLatin1(hex)));
        buffer.open(QIODevice::ReadOnly);
        LanWire::Reader reader = wireReaderOf(buffer);
        EXPECT_FALSE(reader.text("text"));
        EXPECT_FALSE(reader.failure().isNull());
    }
}

// After a refusal the returned request is a default one, so callers must look at ok before using
// it.
LanWire::Request wireReadBack(const QByteArray &bytes, bool *ok, QString *reason)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LanWire::Reader reader = wireReaderOf(buffer);
    const std::optional<LanWire::Request> request = LanWire::readRequest(reader, reason);
    *ok = request.has_value();
    return request.value_or(LanWire::Request());
}

TEST(LanWireTest, TheServersReaderReadsWhatTheWriterWrote)
{
    const struct
    {
        qint32 kind;
        QString path;
        bool append;
    } cases[] = {
        {LanWire::READ_REQUEST, QStringLiteral("/srv/shots/IMG_0001.JPG"), false},
        {LanWire::WRITE_REQUEST, QStringLiteral("/p/") + QChar(0xE9) + QString::fromUcs4(U"\U0001F600"), false},
        {LanWire::WRITE_REQUEST, QStringLiteral("/a b/c.jpg"), true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.path.toStdString());
        bool ok = false;
        QString reason;
        const LanWire::Request request = wireReadBack(*LanWire::request(each.kind, each.path, each.append), &ok, &reason);
        ASSERT_TRUE(ok) << reason.toStdString();
        EXPECT_EQ(request.kind, each.kind);
        EXPECT_EQ(request.path, each.path);
        EXPECT_EQ(request.append, each.append);
    }
}

TEST(LanWireTest, TheServersReaderRefusesAnyChangedFixedByte)
{
    const QByteArray written = *LanWire::request(LanWire::WRITE_REQUEST, QStringLiteral("/p/a.jpg"), true);
    // Every byte up to the path marker is fixed but the request kind; so are the data blocks
    // after the path, but the separator's value.
    QList<qsizetype> fixed;
    // 4 bytes of stream header, 2 of block header and 4 of request kind come before the class
    // description of 63 bytes, which puts the path marker at 73. Indexes 6 to 9 are the kind and
    // are left out.
    const qsizetype pathMarker = 4 + 2 + 4 + wireHex(QString::fromLatin1(WireClassDescription)).size();
    for (qsizetype index = 0; index <= pathMarker; ++index) {
        if (index < 6 || index >= 10)
            fixed.append(index);
    }
    const qsizetype size = written.size();
    // The last 8 bytes are 77 02 00 2F 78 77 01 01. Size minus 6 and size minus 5 are the
    // separator's value and are left out.
    fixed << size - 8 << size - 7 << size - 4 << size - 3 << size - 2 << size - 1;
    for (const qsizetype index : fixed) {
        SCOPED_TRACE(index);
        QByteArray changed = written;
        // This always changes the byte. The append flag goes from 01 to FF, which must be refused
        // rather than read as true.
        changed[index] = char(changed.at(index) ^ 0xFE);
        bool ok = true;
        QString reason;
        wireReadBack(changed, &ok, &reason);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(reason.isEmpty());
    }
    for (const qint32 kind : {0, 3, -1}) {
        bool ok = true;
        QString reason;
        wireReadBack(*LanWire::request(kind, QStringLiteral("/p/a.jpg")), &ok, &reason);
        EXPECT_FALSE(ok) << kind;
    }
}

TEST(LanWireTest, CheckStatusPassesAnAcceptanceAndFailsARefusalOrABrokenReply)
{
    // The whole refusal is 20 bytes long. Its first 12 announce a reason of 10 bytes and hold 2 of
    // them, so the reply ends inside the text.
    const struct
    {
        const char *name;
        QByteArray reply;
        bool accepted;
    } cases[] = {
        {"accepted", LanWire::acceptedReply(), true},
        {"refused", LanWire::refusedReply(QStringLiteral("not served")), false},
        {"refused, reason cut short", LanWire::refusedReply(QStringLiteral("not served")).left(12), false},
        {"another status", wireHex("ACED0005 770102"), false},
        {"another header", wireHex("ACED0004 770101"), false},
        {"nothing", QByteArray(), false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        QBuffer buffer;
        buffer.setData(each.reply);
        buffer.open(QIODevice::ReadOnly);
        QString error;
        EXPECT_EQ(FileDispatcher::checkStatus(buffer, &error), each.accepted);
        // Every failure leaves the same general message, so the server's own reason does not reach
        // the caller through error.
        EXPECT_EQ(error, each.accepted ? QString() : QStringLiteral("Remote file I/O error occurred"));
    }
}

} // namespace
} // namespace orvella
