/*
 * Exercises loading and saving of a project's preferences as XML inside a temporary home. The
 * fixture creates a project folder and an ImageProject on it; a test then either plants a file
 * with writePrefs or writeFile, or starts without one, before constructing ProjectPreferences,
 * because construction already loads the file. Saved output is judged independently of the class
 * under test: savedDocument has xmllint check it and parses it afresh, and elementChildrenOf
 * flattens a node into ordered name and text pairs that can be compared as a whole.
 */
#include "project/ProjectPreferences.h"

#include "project/ImageProject.h"
#include "base/XmlUtils.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvella {
namespace {

const QString ProjectFolder = QStringLiteral("Orvella/Projects/03142024301205");

using Children = std::vector<std::pair<std::string, std::string>>;

// These markers stand in for text in the comparisons, so test data must not use them as real
// values.
const std::string Empty = "(empty)";
const std::string Elements = "(elements)";

// The element children of the node in order, each with its text: Empty for an element without
// text, Elements for one that holds elements.
Children elementChildrenOf(const pugi::xml_node &node)
{
    Children children;
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // A null string is taken as "no text". For an element that holds elements the result does
        // not matter, since the check below overwrites it.
        const QString text = XmlUtils::getNodeValue(child);
        std::string value = text.isNull() ? Empty : text.toStdString();
        // Only direct children are examined, which is enough: one nested element marks the value
        // as Elements, whatever text surrounds it.
        if (child.find_child([](const pugi::xml_node &inner) { return inner.type() == pugi::node_element; }))
            value = Elements;
        children.emplace_back(child.name(), value);
    }
    return children;
}

class ProjectPreferencesTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        QDir().mkpath(pathInHome(ProjectFolder));
        // Built after the folder exists. The fixture owns the project, so it outlives the
        // ProjectPreferences objects that the test bodies create with its raw pointer.
        m_project = std::make_unique<ImageProject>(pathInHome(ProjectFolder));
    }

    QString prefsPath() const
    {
        return pathInHome(ProjectFolder + QStringLiteral("/ProjectPreferences.xml"));
    }

    // Wraps the given markup in the root element without escaping it, so callers pass ready XML
    // and can plant repeated or empty elements on purpose.
    void writePrefs(const QByteArray &elements) const
    {
        writeFile(ProjectFolder + QStringLiteral("/ProjectPreferences.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project-preferences>" + elements
                      + "</project-preferences>\n");
    }

    // The saved file, checked by xmllint and parsed again.
    std::unique_ptr<pugi::xml_document> savedDocument() const
    {
        // With --noout xmllint prints no document, only complaints, so its output serves as the
        // failure message and exit code 0 means the file is well-formed.
        const test::OutsideToolRun lint
            = test::runOutsideTool(QStringLiteral("xmllint"), {"--noout", prefsPath()});
        EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
        auto document = XmlUtils::getDocument(prefsPath());
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        // The expectations above do not stop the test. An empty document lets callers go on to
        // failing comparisons instead of dereferencing a null pointer.
        if (!document)
            return std::make_unique<pugi::xml_document>();
        EXPECT_STREQ(document.value()->document_element().name(), "project-preferences");
        // The move makes value() yield an rvalue, so the unique_ptr can be moved out; it cannot be
        // copied.
        return std::move(document).value();
    }

    std::unique_ptr<ImageProject> m_project;
};

TEST_F(ProjectPreferencesTest, WithoutAFileEveryValueIsItsDefaultAndSavingWritesAllSeven)
{
    ProjectPreferences prefs(m_project.get());
    EXPECT_EQ(prefs.getPreferencesFile(), prefsPath());
    EXPECT_EQ(prefs.getCompositeSequence(), "0");
    for (const QString &value : {prefs.getUserCompositeName(),
                                 prefs.getCompositeLastUsedHeight(),
                                 prefs.getCompositeLastUsedWidth(),
                                 prefs.getCustomerPhoneNumber(),
                                 prefs.getPriceListID(),
                                 prefs.getJobType()}) {
        EXPECT_TRUE(value.isEmpty());
        // Defaults are empty but not null, unlike the fields of an incomplete review, which read
        // back as null.
        EXPECT_FALSE(value.isNull());
    }
    EXPECT_TRUE(prefs.getAlbumReviews().isEmpty());

    ASSERT_TRUE(prefs.savePreferences());
    const auto document = savedDocument();
    // The vector comparison fixes order as well as content. With no reviews, no
    // online-album-reviews element is written. Tag names are part of the file format and must
    // match letter for letter, customer-phone-numer included.
    const Children expected = {
        {"composite-sequence", "0"},
        {"user-composite-name", Empty},
        {"composite-last-used-height", Empty},
        {"composite-last-used-width", Empty},
        {"customer-phone-numer", Empty},
        {"price-list-id", Empty},
        {"job-type", Empty},
    };
    EXPECT_EQ(elementChildrenOf(document->document_element()), expected);
}

TEST_F(ProjectPreferencesTest, SavedValuesAndReviewsReadBackInTheFileOrder)
{
    ProjectPreferences prefs(m_project.get());
    prefs.setCompositeSequence(QStringLiteral("4"));
    // The markup characters test escaping: written raw, <A> and the lone & would make xmllint
    // fail, and the text must come back unchanged.
    prefs.setUserCompositeName(QStringLiteral("Team <A> & B"));
    prefs.setCompositeLastUsedHeight(QStringLiteral("10.0"));
    prefs.setCompositeLastUsedWidth(QStringLiteral("8.0"));
    prefs.setCustomerPhoneNumber(QStringLiteral("555-0100"));
    prefs.setPriceListID(QStringLiteral("PL7"));
    prefs.setJobType(QStringLiteral("Wedding"));
    prefs.addAlbumReview(QStringLiteral("Smith album"), QStringLiteral("9001"), QStringLiteral("flush"));
    // Missing a value: written as an empty review.
    prefs.addAlbumReview(QStringLiteral("Draft"), QStringLiteral(""), QStringLiteral("mat"));
    ASSERT_TRUE(prefs.savePreferences());

    const auto document = savedDocument();
    const pugi::xml_node root = document->document_element();
    const Children expected = {
        {"composite-sequence", "4"},
        {"user-composite-name", "Team <A> & B"},
        {"composite-last-used-height", "10.0"},
        {"composite-last-used-width", "8.0"},
        {"customer-phone-numer", "555-0100"},
        {"price-list-id", "PL7"},
        {"job-type", "Wedding"},
        {"online-album-reviews", Elements},
    };
    EXPECT_EQ(elementChildrenOf(root), expected);
    const Children reviews = elementChildrenOf(root.child("online-album-reviews"));
    // Both reviews keep their place, but the second has no children at all: its missing ID drops
    // the name "Draft" and the type "mat" too.
    EXPECT_EQ(reviews, (Children{{"album-review", Elements}, {"album-review", Empty}}));
    const pugi::xml_node first = root.child("online-album-reviews").child("album-review");
    EXPECT_EQ(elementChildrenOf(first),
              (Children{{"local-album-name", "Smith album"},
                        {"remote-album-id", "9001"},
                        {"album-type", "flush"}}));
    EXPECT_TRUE(elementChildrenOf(first.next_sibling("album-review")).empty());

    // A second object on the same project has to take its values from disk, so this proves the
    // round trip and not just the setters.
    const ProjectPreferences reread(m_project.get());
    EXPECT_EQ(reread.getCompositeSequence(), "4");
    EXPECT_EQ(reread.getUserCompositeName(), "Team <A> & B");
    EXPECT_EQ(reread.getCompositeLastUsedHeight(), "10.0");
    EXPECT_EQ(reread.getCompositeLastUsedWidth(), "8.0");
    EXPECT_EQ(reread.getCustomerPhoneNumber(), "555-0100");
    EXPECT_EQ(reread.getPriceListID(), "PL7");
    EXPECT_EQ(reread.getJobType(), "Wedding");
    const QList<AlbumReview> read = reread.getAlbumReviews();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].getLocalAlbumName(), "Smith album");
    EXPECT_EQ(read[0].getRemoteAlbumID(), "9001");
    EXPECT_EQ(read[0].getAlbumType(), "flush");
    EXPECT_TRUE(read[1].getLocalAlbumName().isNull());
    EXPECT_TRUE(read[1].getAlbumType().isNull());
}

TEST_F(ProjectPreferencesTest, ReadsTheFileByTheSingleElementRule)
{
    // Three cases in one file: price-list-id occurs twice, job-type has no text, and the second
    // review lacks only its album type.
    writePrefs("<composite-sequence>12</composite-sequence>"
               "<price-list-id>A</price-list-id><price-list-id>B</price-list-id>"
               "<customer-phone-numer>555-0199</customer-phone-numer>"
               "<job-type></job-type>"
               "<online-album-reviews>"
               "<album-review><local-album-name>Kept</local-album-name><remote-album-id>1</remote-album-id>"
               "<album-type>flush</album-type></album-review>"
               "<album-review><local-album-name>Cut</local-album-name><remote-album-id>2</remote-album-id>"
               "<album-type></album-type></album-review>"
               "</online-album-reviews>");
    ProjectPreferences prefs(m_project.get());
    EXPECT_EQ(prefs.getCompositeSequence(), "12");
    // Two candidates, A and B, give neither the first nor the last but the empty value.
    EXPECT_EQ(prefs.getPriceListID(), "");
    EXPECT_EQ(prefs.getCustomerPhoneNumber(), "555-0199");
    EXPECT_EQ(prefs.getJobType(), "");
    const QList<AlbumReview> reviews = prefs.getAlbumReviews();
    ASSERT_EQ(reviews.size(), 2);
    EXPECT_EQ(reviews[0].getLocalAlbumName(), "Kept");
    // One empty field voids the whole review, so "Cut" and its ID 2 are null as well, yet the
    // entry still counts towards the size of 2.
    EXPECT_TRUE(reviews[1].getLocalAlbumName().isNull());
    EXPECT_TRUE(reviews[1].getRemoteAlbumID().isNull());

    // The incomplete review goes back as an empty element.
    ASSERT_TRUE(prefs.savePreferences());
    const auto document = savedDocument();
    const pugi::xml_node written = document->document_element().child("online-album-reviews");
    EXPECT_EQ(elementChildrenOf(written).size(), 2u);
    EXPECT_TRUE(elementChildrenOf(written.child("album-review").next_sibling("album-review")).empty());
    // QString equality treats null and empty as equal, so this accepts either.
    EXPECT_EQ(XmlUtils::getNodeValue(document->document_element(), QStringLiteral("price-list-id")),
              QString());
}

TEST_F(ProjectPreferencesTest, AValueSetAndReloadedWithoutSavingIsLost)
{
    writePrefs("<job-type>Portrait</job-type>");
    ProjectPreferences prefs(m_project.get());
    prefs.setJobType(QStringLiteral("Wedding"));
    EXPECT_EQ(prefs.getJobType(), "Wedding");
    // Reading the file again discards the unsaved "Wedding" in favour of the stored "Portrait".
    prefs.reloadPreferences();
    EXPECT_EQ(prefs.getJobType(), "Portrait");
}

TEST_F(ProjectPreferencesTest, AnUnparsableFileGivesDefaultsAndIsReplacedOnSave)
{
    // Both elements are left open, so parsing fails.
    writeFile(ProjectFolder + QStringLiteral("/ProjectPreferences.xml"), "<project-preferences><job-type>");
    // The capture must start before the constructor, which loads the file and logs the parse
    // error.
    test::LogCapture log;
    ProjectPreferences prefs(m_project.get());
    EXPECT_NE(log.text().find("Invalid project prefs xml file!: " + prefsPath().toStdString() + " "),
              std::string::npos);
    EXPECT_EQ(prefs.getCompositeSequence(), "0");
    EXPECT_EQ(prefs.getJobType(), "");

    ASSERT_TRUE(prefs.savePreferences());
    // The temporary document lives until the end of the full expression, long enough for
    // elementChildrenOf to copy the strings out of it.
    EXPECT_EQ(elementChildrenOf(savedDocument()->document_element()).size(), 7u);
}

TEST_F(ProjectPreferencesTest, AFailedWriteIsReportedAndKeepsTheValues)
{
    // This folder is never created, so the save has nowhere to write. Declared before prefs, the
    // project also outlives the object holding its pointer.
    const ImageProject gone(pathInHome(QStringLiteral("Orvella/Projects/missing")));
    ProjectPreferences prefs(&gone);
    prefs.setJobType(QStringLiteral("Wedding"));
    test::LogCapture log;
    EXPECT_FALSE(prefs.savePreferences());
    EXPECT_NE(log.text().find(" COULD NOT SAVE THE PROJECT PREFERENCES "), std::string::npos);
    EXPECT_EQ(prefs.getJobType(), "Wedding");
    // A failed save must not bring the missing project folder into being.
    EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("Orvella/Projects/missing"))));
}

} // namespace
} // namespace orvella
