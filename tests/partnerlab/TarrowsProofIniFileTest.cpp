/*
 * Checks the INI file that TarrowsProofIniFile writes for a proof order, by building real files
 * and reading them back as lines of text. A test adds images to the fixture's project, makes an
 * order with proofOrder(), hands it to build(), and then looks up single keys with value() or a
 * whole image section with frame(). An image must be in the project under the id the order names,
 * since an unknown id makes the build fail. build() writes to iniPath(), so a later build in the
 * same test reuses that path.
 */
#include "partnerlab/TarrowsProofIniFile.h"

#include "partnerlab/PartnerOrderFixture.h"

#include "base/settings/StudioPreferences.h"
#include "proofing/ProofOrder.h"

#include <QDir>

namespace orvella {
namespace {

class TarrowsProofIniFileTest : public test::PartnerOrderTest
{
protected:
    // A proof order of the images with these stored values, as the wizard saves it.
    std::shared_ptr<ProofOrder> proofOrder(const QStringList &images, const QMap<QString, QString> &values)
    {
        ProofOrder order(pathInHome(QStringLiteral("Shoot/ProofOrders")), QStringLiteral("Proofs"));
        for (auto it = values.begin(); it != values.end(); ++it)
            order.setValue(it.key(), it.value());
        // The order object holds only the values here, so the images are added to its XML by hand.
        // toXml() has to supply the ordered-images element: in pugixml a missing child is a null
        // node, and appending to it silently does nothing.
        std::unique_ptr<pugi::xml_document> document = order.toXml();
        pugi::xml_node list = document->document_element().child("ordered-images");
        for (const QString &image : images)
            list.append_child("ordered-image").text().set(image.toUtf8().constData());
        const QString file = pathInHome(QStringLiteral("proof.xml"));
        EXPECT_TRUE(document->save_file(file.toUtf8().constData()));
        IoResult<std::shared_ptr<ProofOrder>> loaded = ProofOrder::load(file);
        // A failed load is recorded but does not end the test, so callers check the returned
        // pointer with ASSERT_TRUE before they dereference it.
        EXPECT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
        return loaded.ok() ? loaded.value() : nullptr;
    }

    IoStatus build(const ProofOrder &order)
    {
        // The folder is made first, so a failed build cannot come from a missing directory.
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        TarrowsProofIniFile ini(iniPath(), &order, orderData, project->project.get());
        return ini.buildINI();
    }

    QString value(const QString &key)
    {
        for (const QString &line : iniLines()) {
            // The equals sign is part of the match, so a key does not match a longer one that
            // begins with it. Sections are ignored and the first hit wins: for Frame, which the
            // image sections repeat, this gives the first section's value.
            if (line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1);
        }
        // Qt compares a null string equal to an empty one, so without this failure a missing key
        // would pass where an empty value is expected.
        ADD_FAILURE() << "no " << key.toStdString();
        return QString();
    }

    QStringList frame(int n)
    {
        const QStringList lines = iniLines();
        const qsizetype start = lines.indexOf(QStringLiteral("[FrameInfo%1]").arg(n));
        EXPECT_GE(start, 1);
        EXPECT_EQ(lines.value(start - 1), QString());
        QStringList result;
        // The section ends at the next blank line or the end of the file. Its header is left out,
        // so entry 0 is the Frame line.
        for (qsizetype i = start + 1; i < lines.size() && !lines.at(i).isEmpty(); ++i)
            result.append(lines.at(i));
        return result;
    }
};

TEST_F(TarrowsProofIniFileTest, TheHeaderAndOneFrameSectionPerImage)
{
    StudioPreferences::setUserAccountNumber(QStringLiteral("778899"));
    orderData->setPartnerOrderId(QStringLiteral("P-1"));
    orderData->setIdentityId(QStringLiteral("U-1"));
    for (const char *name : {"IMG_1", "IMG_2", "IMG_3"})
        project->addImage(QString::fromLatin1(name));
    const std::shared_ptr<ProofOrder> order = proofOrder(
        {"id-IMG_1", "id-IMG_2", "id-IMG_3"},
        {{"order-size", "4x5"}, {"portType", "Wedding"}, {"portTextLine1", "ignored"}, {"event-day", "12"},
         {"event-month", "June"}, {"event-year", "2026"}, {"drop-ship", "true"}, {"dsCustomerName", "Ann"}});
    ASSERT_TRUE(order);
    ASSERT_TRUE(build(*order).ok());
    const QStringList lines = iniLines();
    // Compared as one block, so the order of sections and keys and the blank line count too. The
    // partner order id P-1 must appear twice, as OrderID and as TarrowsID.
    EXPECT_EQ(lines.mid(0, 12), (QStringList{"[Proofing Remote Order File]", "Version=5.7", "OrderSource=Orvellia", "",
                                             "[Customer Info]", "CustomerID=778899", "[OrderInfo]",
                                             "OrderDescription=Smith- WeddingDay", "OrderID=P-1", "Identity_ID=U-1",
                                             "TarrowsID=P-1", "dsCustomerName=Ann"}));
    EXPECT_EQ(value("NumberOfFrames"), QStringLiteral("3"));
    EXPECT_EQ(value("PrintSize"), QStringLiteral("4x5"));
    EXPECT_EQ(value("portTextLine1"), QString(""));
    EXPECT_EQ(value("portEventDate"), order->getEventDate());
    EXPECT_EQ(value("SpiralBindComposite"), QStringLiteral("false"));
    for (int n = 1; n <= 3; ++n) {
        const QStringList section = frame(n);
        EXPECT_EQ(section.value(0), QStringLiteral("Frame=%1").arg(n));
        EXPECT_TRUE(section.contains(QStringLiteral("Cover=false")));
        EXPECT_TRUE(section.contains(QStringLiteral("UnitCrop=50.0 50.0 50.0 50.0 100.0 100.0")));
        EXPECT_TRUE(section.contains(QStringLiteral("Rotation=0.0")));
        EXPECT_TRUE(section.contains(QStringLiteral("ImageHeight=3000")));
    }
    // These lookups name the section, which value() cannot do for a key repeated per frame.
    EXPECT_EQ(crudini("FrameInfo2", "FileName"), QStringLiteral("IMG_2"));
    EXPECT_EQ(crudini("OrderInfo", "TarrowsID"), QStringLiteral("P-1"));
}

TEST_F(TarrowsProofIniFileTest, OptionsAreWrittenAsTheWizardLeftThem)
{
    struct Case
    {
        const char *name;
        QMap<QString, QString> values;
        QString key;
        QString expected;
    };
    // An unchosen part, the day "Day" or the month "0", empties the whole date although the other
    // two parts are set. Text lines are kept for the type Other, while the Wedding order above
    // drops them, and a stored dsCustomerName stays out unless drop-ship is on.
    const std::vector<Case> cases = {
        {"day unset", {{"event-day", "Day"}, {"event-month", "June"}, {"event-year", "2026"}}, "portEventDate", ""},
        {"month 0", {{"event-day", "12"}, {"event-month", "0"}, {"event-year", "2026"}}, "portEventDate", ""},
        {"no frame", {{"DigitalFrameType", "no frame on THIS order"}}, "DigitalFrameType", "None"},
        {"a frame", {{"DigitalFrameType", "Gold"}}, "DigitalFrameType", "Gold"},
        {"other event", {{"portType", "Other"}, {"portTextLine2", "Line two"}}, "portTextLine2", "Line two"},
        {"no drop ship", {{"dsCustomerName", "Ann"}}, "dsCustomerName", ""},
    };
    project->addImage(QStringLiteral("IMG_1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ProofOrder> order = proofOrder({"id-IMG_1"}, c.values);
        ASSERT_TRUE(order);
        ASSERT_TRUE(build(*order).ok());
        EXPECT_EQ(value(c.key), c.expected);
    }
}

TEST_F(TarrowsProofIniFileTest, CroppedProofsCarryTheirCropAndTurn)
{
    const std::shared_ptr<ImageData> image = project->addImage(QStringLiteral("IMG_1"));
    image->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));
    project->firstCrop(*image)->setCropSetRotation(0.5);
    const std::shared_ptr<ProofOrder> order
        = proofOrder({"id-IMG_1"}, {{"crop-images", "true"}, {"cover-image", "id-IMG_1"}});
    ASSERT_TRUE(order);
    ASSERT_TRUE(build(*order).ok());
    // The rotate event's 90 and the crop's 0.5 together give 40.0, and UnitCrop must differ from
    // the value that uncropped frames carry. Frame 1 is the cover because cover-image holds its
    // id.
    const QStringList section = frame(1);
    EXPECT_TRUE(section.contains(QStringLiteral("Rotation=40.0"))) << section.join('\n').toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("Cover=true")));
    EXPECT_FALSE(section.contains(QStringLiteral("UnitCrop=50.0 50.0 50.0 50.0 100.0 100.0")));
}

TEST_F(TarrowsProofIniFileTest, AnUnknownImageLeavesNoFile)
{
    const std::shared_ptr<ProofOrder> order = proofOrder({"id-Missing"}, {});
    ASSERT_TRUE(order);
    EXPECT_FALSE(build(*order).ok());
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

} // namespace
} // namespace orvella
