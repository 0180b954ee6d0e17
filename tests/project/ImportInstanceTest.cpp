/*
 * Feeds small import-instance elements to ImportInstance and checks the label, writeable flag,
 * folder and time stamp it reads from them. Each case is parsed into its own document, and the
 * instance is built from the root element, so no project or file on disk is needed.
 */
#include "project/ImportInstance.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(ImportInstanceTest, TheFirstOriginalFolderBelowTheElementGivesLabelAndFlag)
{
    const struct
    {
        const char *xml;
        const char *label;
        bool writeable;
        // Null in the third case: label and flag still come from the nested first folder, /a, but
        // neither /a nor /b is given as the original folder.
        QString folder;
    } cases[] = {
        {"<import-instance><original-folder writeable=\"false\" label=\"photos\">/photos/day1</original-folder>"
         "<time-stamp>12</time-stamp></import-instance>",
         "photos", false, QStringLiteral("/photos/day1")},
        {"<import-instance><source><original-folder writeable=\"true\" label=\"card\">/media/card</original-folder>"
         "</source><time-stamp>12</time-stamp></import-instance>",
         "card", true, QStringLiteral("/media/card")},
        {"<import-instance><source><original-folder writeable=\"false\" label=\"first\">/a</original-folder>"
         "</source><original-folder writeable=\"true\" label=\"second\">/b</original-folder>"
         "<time-stamp>12</time-stamp></import-instance>",
         "first", false, QString()},
    };
    for (const auto &folderCase : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(folderCase.xml));
        const ImportInstance instance(document.document_element());
        EXPECT_EQ(instance.getLabel(), QLatin1String(folderCase.label)) << folderCase.xml;
        EXPECT_EQ(instance.isWriteable(), folderCase.writeable) << folderCase.xml;
        EXPECT_EQ(instance.getOriginalFolder(), folderCase.folder) << folderCase.xml;
        // QString compares a null and an empty string as equal, so the check above would accept
        // either; this one tells them apart.
        EXPECT_EQ(instance.getOriginalFolder().isNull(), folderCase.folder.isNull()) << folderCase.xml;
        EXPECT_EQ(instance.getTimeStamp(), 12);
    }
}

} // namespace
} // namespace orvella
