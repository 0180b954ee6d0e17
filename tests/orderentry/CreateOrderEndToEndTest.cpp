// One order from the Edit/Order tab to the lab's upload server, through the main window's menu,
// the wizard, the lab login and an upload that loses its connection halfway.

#include "lab/PhotographerLabPrefs.h"

#include "editor/ImageEditorFixture.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/LabLoginAnswerer.h"
#include "support/OrderRoadSession.h"
#include "support/OutsideTool.h"
#include "support/QuantityEntry.h"
#include "support/UiDriver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <utility>

namespace orvella {
namespace {

using test::ScriptedUser;

// Serves as both the menu item's text and the window's title, so the test uses it to open the
// wizard, to find it and to see that it has gone.
const QString kEndToEndWizardTitle = QStringLiteral("Create Lab Order");
const QString kLabApiPath = QStringLiteral("/lab_api.php");
const QString kLabIpPath = QStringLiteral("/orvella/utils/get_lab_ip.php");
// makerRequests() sorts what the server received by these three paths. A path that matches none of
// them ends up in the list as it stands.
const QString kStatsPath = QStringLiteral("/phov_stats_api.php");

// Two local servers stand in for the outside world here: m_maker answers the web requests, m_lab
// takes the upload. m_road is built from both, so they have to be listening before it exists.
class CreateOrderEndToEndTest : public test::ImageEditorFixture
{
protected:
    void SetUp() override
    {
        ImageEditorFixture::SetUp();
        // A server that could not get its port stops the test here with its own error text, not
        // much later as an upload that timed out.
        ASSERT_TRUE(m_maker.isListening()) << m_maker.errorString().toStdString();
        ASSERT_TRUE(m_lab.isListening());
        m_road = std::make_unique<test::OrderRoadSession>(m_maker, m_lab);
    }

    void TearDown() override
    {
        // Goes before the base class tears down, while both servers it was given still exist; as
        // members they live on until the fixture itself is destroyed.
        m_road.reset();
        ImageEditorFixture::TearDown();
    }

    // False means either that the panel has no field for this size or that the typing failed. The
    // missing field is reported by name, and the && then keeps the null pointer out of
    // typeQuantity.
    bool typeQuantity(const QString &sizeName, const QString &text)
    {
        ImageOrderQuickDisplay &panel = *editor()->getOrderDisplay();
        QLineEdit *field = test::quantityField(panel, sizeName);
        EXPECT_NE(field, nullptr) << sizeName.toStdString();
        return field && test::typeQuantity(panel, field, text);
    }

    QString uploads() const { return pathInHome(QStringLiteral("Orvella/Uploads")); }

    // Every file below the folder.
    static QStringList filesBelow(const QString &folder)
    {
        // A folder that does not exist gives an empty list, just as an empty one does. The walk
        // promises no sorting, so callers may rely on the count, or on the first entry when there
        // is just one.
        QStringList files;
        QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files << walk.next();
        return files;
    }

    // The maker's requests in order, the probes aside: the lab API's and statistics' functions by
    // name (the upload start with its parameters), the lab address by its file.
    QStringList makerRequests() const
    {
        // A lab API call for photographer_login is listed as "photographer_login", while a
        // statistics call carries its parameters too, as in "set_upload_completed reg-7". Unknown
        // paths are kept on purpose: an unexpected request then breaks the comparison at the end
        // of the test instead of passing unnoticed.
        QStringList seen;
        for (const test::FakeWebServer::Request &request : m_maker.requests()) {
            const QString function = request.queryValue(QStringLiteral("function"));
            const QString path = QString::fromUtf8(request.path);
            if (path == kLabApiPath)
                seen << function;
            else if (path == kStatsPath)
                seen << function + QLatin1Char(' ') + request.queryValue(QStringLiteral("parameters"));
            else if (path == kLabIpPath)
                seen << QStringLiteral("get_lab_ip.php");
            // The Storefront tab's home page counts the account's events whenever a project opens.
            else if (function == QLatin1String("get_number_current_events"))
                continue;
            else if (path != QLatin1String("/probe") && path != QLatin1String("/"))
                seen << path;
        }
        return seen;
    }

    test::FakeWebServer m_maker;
    test::FakeLabUploadServer m_lab;
    // Declared after the two servers, because members are destroyed in reverse order: should
    // TearDown not have reset it, it would still go before them.
    std::unique_ptr<test::OrderRoadSession> m_road;
};

// Runs in four stages: quantities are typed and the wizard is finished, the lab's first reply is
// held while the part on disk is read, the connection is cut and resumed, and finally the lab's
// copy is unpacked and compared with the originals. The part has to be read during the hold, since
// the upload's end empties the folder.
TEST_F(CreateOrderEndToEndTest, TypedPrintsReachTheLabWholeAfterALostConnection)
{
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    QTemporaryDir originals;
    ASSERT_TRUE(originals.isValid());
    test::TestLabOptions options;
    options.requirePassword = true;
    ASSERT_NO_FATAL_FAILURE(openEditorProject(
        names,
        [&](test::EditorTestProject &project) {
            // Another seed for each image gives files with different content, so the comparison
            // after unpacking would notice two swapped originals. Noise also compresses badly,
            // which keeps the archive large enough for the cut further down.
            quint32 seed = 1;
            for (const std::shared_ptr<ImageData> &image : project.images) {
                const QString file = originals.filePath(image->getName());
                ASSERT_TRUE(test::writeNoiseJpeg(file, *image->getHighResSize(), seed++));
                image->setOriginalImage(file);
            }
        },
        test::makeTestLab(options)));
    PhotographerLabPrefs::setRememberLogin(*kit->lab, false);
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

    // 2 x 4x6 and 1 x 8x10, one print an image.
    const char *typedSizes[] = {"4x6", "4x6", "8x10"};
    // One index runs through sizes and images alike, giving a.jpg and b.jpg a 4x6 and c.jpg an
    // 8x10. The lines expected from order.xml follow from this pairing.
    for (int index = 0; index < 3; ++index) {
        ASSERT_NO_FATAL_FAILURE(edit(kit->images[index]));
        ASSERT_TRUE(typeQuantity(QString::fromLatin1(typedSizes[index]), QStringLiteral("1")));
    }

    // Asked for before Finish is pressed; set later, the reply could already be out and the part
    // gone before it was read.
    m_lab.holdNextReply();
    // Created before the wizard opens because the login is answered while the test itself is
    // waiting. Its count is checked once the upload has reached the lab.
    test::LabLoginAnswerer login({{QString(), QStringLiteral("pw")}});
    test::chooseMenuItem(&window(), {QStringLiteral("Project"), kEndToEndWizardTitle});
    QWidget *wizard = test::waitForWindow(kEndToEndWizardTitle, 10000);
    ASSERT_NE(wizard, nullptr);
    test::typeInto(wizard->findChild<QLineEdit *>(QStringLiteral("Studio Name")),
                   QStringLiteral("Lee Studio"));
    // Found by its echo mode, the one trait that sets it apart from the other line edits. It stays
    // null when the page shows no masked field, which the assertion below catches.
    QLineEdit *password = nullptr;
    for (QLineEdit *field : wizard->findChildren<QLineEdit *>()) {
        if (field->echoMode() == QLineEdit::Password)
            password = field;
    }
    ASSERT_NE(password, nullptr);
    test::typeInto(password, QStringLiteral("pw"));
    test::clickButton(wizard, QStringLiteral("Next >"));
    // Finish exists on page two alone, so finding it proves that Next was not refused.
    ASSERT_NE(test::findButton(wizard, QStringLiteral("Finish")), nullptr) << "page two";
    test::clickButton(wizard, QStringLiteral("Finish"));

    // The first reply held: the part lies complete in Uploads.
    ASSERT_TRUE(test::waitUntil([&] { return m_lab.isHolding(); }, 60000))
        << makerRequests().join(u',').toStdString();
    EXPECT_EQ(login.answers(), 1);
    const QStringList parts = filesBelow(uploads());
    ASSERT_EQ(parts.size(), 1) << parts.join(u',').toStdString();
    QFile part(parts.first());
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    const QByteArray partBytes = part.readAll();
    part.close();
    const QByteArray partHash = QCryptographicHash::hash(partBytes, QCryptographicHash::Sha256);
    // A part of 1,000,000 bytes is cut at 500,000 and resumed at 400,000, so the client must step
    // back and send 100,000 bytes again rather than go on from where it stopped. The part needs at
    // least 200,002 bytes for resumedAt to be above zero.
    const qint64 cut = partBytes.size() / 2;
    const qint64 resumedAt = cut - 100000;
    ASSERT_GT(resumedAt, 0);
    // Cut and resume point are both set while the lab still holds its reply. After release() the
    // transfer runs on and could pass the cut before it was known.
    m_lab.cutAfter(cut);
    m_lab.answerNextResumeWith(resumedAt);
    m_lab.release();

    // Both conditions count: the message tells what the user sees, the idle lab that nothing is
    // still arriving when its file is read below.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !shownTitled(QStringLiteral("Upload Successful")).empty() && m_lab.isIdle(); }, 60000));
    EXPECT_EQ(shownTitled(QStringLiteral("Upload Successful")).front().message.text,
              QStringLiteral("Upload Completed Successfully!"));
    // Waited for instead of checked at once, since the folder may be emptied a little after the
    // message appears.
    EXPECT_TRUE(test::waitUntil([&] { return filesBelow(uploads()).isEmpty(); }));
    EXPECT_EQ(test::findWindow(kEndToEndWizardTitle), nullptr);

    const QByteArray held = m_lab.assembledFile();
    EXPECT_EQ(QCryptographicHash::hash(held, QCryptographicHash::Sha256), partHash) << "byte for byte";
    ASSERT_GE(m_lab.connectionCount(), 2) << "the cut brought a second connection";
    EXPECT_EQ(m_lab.resumedIds().size(), 1) << "which resumed with the id given";

    // What the lab holds is a sound archive of the originals and the order document.
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    const QString heldFile = unpacked.filePath(QStringLiteral("held.zip"));
    {
        // The inner block ends the QFile's life, which flushes and closes it; unzip would
        // otherwise risk reading an incomplete file.
        QFile out(heldFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(held), held.size());
    }
    // With -t unzip checks the stored checksums without writing anything; the second run then
    // extracts into a folder of its own.
    EXPECT_EQ(test::runOutsideTool(QStringLiteral("unzip"), {"-t", heldFile}).exitCode, 0);
    const QString contents = unpacked.filePath(QStringLiteral("contents"));
    ASSERT_EQ(test::runOutsideTool(QStringLiteral("unzip"), {"-q", heldFile, "-d", contents}).exitCode, 0);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(test::contentsOf(contents + QLatin1Char('/') + name),
                  test::contentsOf(originals.filePath(name)));
    }
    pugi::xml_document document;
    const QByteArray orderXml = test::contentsOf(contents + QStringLiteral("/order.xml"));
    ASSERT_TRUE(document.load_buffer(orderXml.constData(), std::size_t(orderXml.size())));
    // Builds one line for each image and size, such as "a.jpg 4x6 1". A missing element reads as
    // empty text in pugixml, so it shows up as a gap in the line and fails the comparison.
    QStringList lines;
    for (pugi::xml_node info = document.document_element().child("image-info"); info;
         info = info.next_sibling("image-info")) {
        for (pugi::xml_node size = info.child("image-sizes").child("image-size"); size;
             size = size.next_sibling("image-size"))
            lines << QString::fromUtf8(info.child_value("name")) + QLatin1Char(' ')
                         + QString::fromUtf8(size.child_value("size-id")) + QLatin1Char(' ')
                         + QString::fromUtf8(size.child_value("qty"));
    }
    EXPECT_EQ(lines, (QStringList{"a.jpg 4x6 1", "b.jpg 4x6 1", "c.jpg 8x10 1"}));

    // For a part of 1,000,000 bytes and a lab with the id 5 this reads "set_upload_started
    // |*|1000000|*|5". The size is that of the whole part, not of what was sent before the cut.
    const QString started
        = QStringLiteral("set_upload_started |*|%1|*|%2").arg(partBytes.size()).arg(kit->lab->getLabID());
    // The exact sequence matters: the start is reported once although the connection was made
    // again, and the completion comes last.
    EXPECT_EQ(makerRequests(),
              (QStringList{QStringLiteral("check_user_password_required"),
                           QStringLiteral("photographer_login"),
                           started,
                           QStringLiteral("get_lab_ip.php"),
                           QStringLiteral("get_lab_ip.php"),
                           QStringLiteral("set_upload_completed reg-7")}));
}

} // namespace
} // namespace orvella
