/*
 * Checks that a password hash is a self-describing text of parts joined by dollar signs, which
 * verify takes apart again to test a candidate. A round trip comes first, then damaged texts built
 * from one good hash, then the lab-only hash that ServiceAddresses hands out and replaces.
 */
#include "base/crypto/PasswordHash.h"

#include "base/settings/ServiceAddresses.h"
#include "support/TempHomeTest.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class PasswordHashTest : public test::TempHomeTest
{
};

TEST_F(PasswordHashTest, AStoredHashAcceptsExactlyItsPassword)
{
    const QString stored = PasswordHash::hash(QStringLiteral("Lab Staff 7"));
    // The iteration count is stored in the text itself, so changing the default count of hash
    // breaks this line.
    ASSERT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$100000$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Lab Staff 7")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("Lab Staff 7"), stored));
    // The candidates differ by case, by one trailing blank and by being null, so verify may
    // neither fold case nor trim.
    for (const QString &wrong : {QStringLiteral("lab staff 7"), QStringLiteral("Lab Staff 7 "), QString()})
        EXPECT_FALSE(PasswordHash::verify(wrong, stored)) << wrong.toStdString();
    // A fresh salt every time: two hashes of one password differ.
    EXPECT_NE(PasswordHash::hash(QStringLiteral("Lab Staff 7")), stored);
}

TEST_F(PasswordHashTest, AStoredTextOfAnotherFormAcceptsNothing)
{
    // A fixed salt makes the text repeatable, and 1000 rounds keep it cheap to compute.
    const QString good = PasswordHash::hash(QStringLiteral("x"), QByteArray(16, 'a'), 1000);
    const QStringList parts = good.split(QLatin1Char('$'));
    // After the null and the unsplittable text, each case alters one field or adds a fifth. The
    // count of 2000000000 has to be refused before any hashing starts, or the test would run for a
    // very long time.
    const QStringList cases = {
        QString(),
        QStringLiteral("x"),
        QStringList{QStringLiteral("md5"), parts[1], parts[2], parts[3]}.join(QLatin1Char('$')),
        QStringList{parts[0], QStringLiteral("0"), parts[2], parts[3]}.join(QLatin1Char('$')),
        QStringList{parts[0], QStringLiteral("2000000000"), parts[2], parts[3]}.join(QLatin1Char('$')),
        QStringList{parts[0], QStringLiteral("ten"), parts[2], parts[3]}.join(QLatin1Char('$')),
        QStringList{parts[0], parts[1], QStringLiteral("!!"), parts[3]}.join(QLatin1Char('$')),
        QStringList{parts[0], parts[1], parts[2], parts[3].left(8)}.join(QLatin1Char('$')),
        good + QStringLiteral("$extra"),
    };
    // Shows that the unaltered text is accepted, so the refusals below come from the alterations.
    ASSERT_TRUE(PasswordHash::verify(QStringLiteral("x"), good));
    for (const QString &stored : cases)
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("x"), stored)) << stored.toStdString();
}

TEST_F(PasswordHashTest, TheShippedLabPasswordIsKeptOnlyAsItsHash)
{
    const QString stored = ServiceAddresses::getLabOnlyPasswordHash();
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("quorbelix"), stored));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("QUORBELIX"), stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("quorbelix")));

    ServiceAddresses::setLabOnlyPasswordHash(PasswordHash::hash(QStringLiteral("another")));
    // Read through the getter again, because the local copy still holds the former hash.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("another"), ServiceAddresses::getLabOnlyPasswordHash()));
    EXPECT_FALSE(
        PasswordHash::verify(QStringLiteral("quorbelix"), ServiceAddresses::getLabOnlyPasswordHash()));
}

} // namespace
} // namespace orvella
