/*
 * Parses a small proof document and checks what BasicProofCatalog reads out of it. The catalogOf
 * helper turns text into a pugixml document, hands it over to a new catalogue, and the tests then
 * query sizes, frames and service ids. Entries that lack a needed value are expected to be left
 * out, and a missing answer is told apart from an empty one: lists come back as an empty optional
 * and ids as a null string.
 */
#include "proofing/BasicProofCatalog.h"

#include "base/XmlUtils.h"
#include "proofing/CatalogManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

// Of the four sizes, 13 has a width that is no number and 14 has none, which leaves 12 and 46; 46
// lies outside the sizes element and still counts. Of the four frames, 5 has no description, which
// leaves 3, 4 and 9.
const QByteArray basicProofTestDocument
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<proof-info>\n"
      "  <sizes>\n"
      "    <proof-size><width>3.5</width><height>5</height><description>3.5 x 5</description>"
      "<id>12</id><note>lustre</note></proof-size>\n"
      "    <proof-size><width>wide</width><height>7</height><description>broken</description>"
      "<id>13</id></proof-size>\n"
      "    <proof-size><height>7</height><description>no width</description><id>14</id></proof-size>\n"
      "  </sizes>\n"
      "  <proof-size><width>4</width><height>6</height><description>4 x 6</description><id>46</id>"
      "</proof-size>\n"
      "  <digital-frame><description>Black Line</description><id>3</id></digital-frame>\n"
      "  <digital-frame><description>Oval</description><id>4</id></digital-frame>\n"
      "  <digital-frame><description>Black Line</description><id>9</id></digital-frame>\n"
      "  <digital-frame><id>5</id></digital-frame>\n"
      "  <file-name>77</file-name>\n"
      "  <studio-logo-id></studio-logo-id>\n"
      "  <extra><proof-watermark>81</proof-watermark></extra>\n"
      "  <proof-watermark>82</proof-watermark>\n"
      "</proof-info>\n";

class BasicProofCatalogTest : public ::testing::Test
{
protected:
    BasicProofCatalog catalogOf(const QByteArray &text)
    {
        IoResult<std::unique_ptr<pugi::xml_document>> document
            = XmlUtils::parseDocument(text, QStringLiteral("proof_info.xml"));
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        // A failed parse is already reported above, so the catalogue then gets a null document and
        // the test can run on.
        return BasicProofCatalog(manager, document ? std::move(document).value() : nullptr);
    }

    CatalogManager manager{QString()};
};

TEST_F(BasicProofCatalogTest, ReadsTheSizesThatCarryEveryValueInDocumentOrder)
{
    const BasicProofCatalog catalog = catalogOf(basicProofTestDocument);
    const std::optional<std::vector<BasicProofCatalog::ProofSize>> sizes = catalog.getProofSizes();
    ASSERT_TRUE(sizes);
    ASSERT_EQ(sizes->size(), 2u);
    EXPECT_EQ(sizes->at(0).description, QStringLiteral("3.5 x 5"));
    EXPECT_EQ(sizes->at(0).width, 3.5);
    EXPECT_EQ(sizes->at(0).height, 5.0);
    EXPECT_EQ(sizes->at(0).id, QStringLiteral("12"));
    EXPECT_EQ(sizes->at(0).note, QStringLiteral("lustre"));
    EXPECT_EQ(sizes->at(1).id, QStringLiteral("46"));
    // The note is optional: a size without one is kept and its note is null.
    EXPECT_TRUE(sizes->at(1).note.isNull());
}

TEST_F(BasicProofCatalogTest, FindsFramesByDescriptionAndServiceIdsByFirstElement)
{
    const BasicProofCatalog catalog = catalogOf(basicProofTestDocument);
    const std::optional<std::vector<BasicProofCatalog::DigitalFrame>> frames = catalog.getDigitalFrames();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 3u);
    EXPECT_EQ(frames->at(1).description, QStringLiteral("Oval"));
    // Frames 3 and 9 share this description, and the first in the document wins.
    EXPECT_EQ(catalog.getDigitalFrameID(QStringLiteral("Black Line")), QStringLiteral("3"));
    EXPECT_TRUE(catalog.getDigitalFrameID(QStringLiteral("Gold")).isNull());
    EXPECT_EQ(catalog.getFileNameId(), QStringLiteral("77"));
    // The element is there but holds no text, which counts as no id.
    EXPECT_TRUE(catalog.getStudioLogoId().isNull());
    // The first element in document order wins even when nested deeper, so 81 inside extra comes
    // before 82.
    EXPECT_EQ(catalog.getWatermarkId(), QStringLiteral("81"));
}

TEST_F(BasicProofCatalogTest, ADocumentWithoutSizesOrFramesOffersNoneRatherThanAnEmptyList)
{
    const struct
    {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"no entries at all", "<proof-info/>"},
        {"only unreadable entries",
         "<proof-info><proof-size><width>x</width><height>1</height><description>d</description><id>1</id>"
         "</proof-size><digital-frame><description>d</description></digital-frame></proof-info>"},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.what);
        const BasicProofCatalog catalog = catalogOf(example.text);
        EXPECT_FALSE(catalog.getProofSizes());
        EXPECT_FALSE(catalog.getDigitalFrames());
        EXPECT_TRUE(catalog.getFileNameId().isNull());
        EXPECT_TRUE(catalog.getWatermarkId().isNull());
    }
    // A catalogue without a document has to answer like one that found nothing.
    const BasicProofCatalog empty(manager, nullptr);
    EXPECT_FALSE(empty.getProofSizes());
    EXPECT_TRUE(empty.getDigitalFrameID(QStringLiteral("Oval")).isNull());
}

} // namespace
} // namespace orvella
