/*
 * Exercises the in-memory album catalogue, whose records are filed under keys joined with
 * underscores, such as company, model, size and mat. The tests add records directly and then query
 * them by key prefix, by key ending or by attribute. They pin down where one id ends and a longer
 * one begins, which lookups ignore case, and what comes back for unknown keys. The last tests
 * build outlines segment by segment, which depends on a shape having been added first.
 */
#include "album/AlbumCompany.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using Attributes = AlbumCompany::Attributes;

QStringList keysOf(const AlbumCompany::Table &table)
{
    return table.keys();
}

// A prefix has to end where a part of the key ends: C1_M1 finds C1_M1 but not C1_M10, and C1_M
// finds nothing. The keys are chosen in pairs such as S3 and S30 so that a plain text prefix match
// would return too much.
TEST(AlbumCompanyTest, APrefixFindsItsEntityAndWhatLiesBelowItOnly)
{
    AlbumCompany catalogue;
    for (const char *key : {"C1_M1", "C1_M10"})
        catalogue.addModel(QString::fromLatin1(key), {});
    for (const char *key : {"C1_M1_S3", "C1_M1_S30"})
        catalogue.addModelSize(QString::fromLatin1(key), {});
    for (const char *key : {"C1_M1_S3_7", "C1_M1_S30_7", "C1_M1_S3_70"})
        catalogue.addModelSizeMat(QString::fromLatin1(key), {});
    for (const char *key : {"C1_M1_S3_Linen", "C1_M1_S3_Linen_Navy", "C1_M1_S30_Linen"})
        catalogue.addModelCoverMaterial(QString::fromLatin1(key), {});

    struct Case
    {
        const char *label;
        std::function<AlbumCompany::Table(const QString &)> query;
        QString prefix;
        QStringList keys;
    };
    // Case handling differs by table: c1_m1 finds a model and c1_m1_s3 finds mats, while sizes
    // need the exact case. The expected lists are in text order, where '0' comes before '_', so
    // C1_M1_S30_7 stands ahead of C1_M1_S3_7.
    const std::vector<Case> cases = {
        {"models, whole key",
         [&](const QString &p) { return catalogue.getAllModels(p); },
         "C1_M1",
         {"C1_M1"}},
        {"models, case ignored",
         [&](const QString &p) { return catalogue.getAllModels(p); },
         "c1_m1",
         {"C1_M1"}},
        {"models, company",
         [&](const QString &p) { return catalogue.getAllModels(p); },
         "C1",
         {"C1_M1", "C1_M10"}},
        {"models, empty prefix",
         [&](const QString &p) { return catalogue.getAllModels(p); },
         "",
         {"C1_M1", "C1_M10"}},
        {"models, part of an id", [&](const QString &p) { return catalogue.getAllModels(p); }, "C1_M", {}},
        {"sizes, case kept", [&](const QString &p) { return catalogue.getAllModelSizes(p); }, "c1_m1", {}},
        {"sizes, not the longer id",
         [&](const QString &p) { return catalogue.getAllModelSizes(p); },
         "C1_M1_S3",
         {"C1_M1_S3"}},
        {"mats of one size",
         [&](const QString &p) { return catalogue.getAllModelSizeMats(p); },
         "c1_m1_s3",
         {"C1_M1_S3_7", "C1_M1_S3_70"}},
        {"mats of a design",
         [&](const QString &p) { return catalogue.getAllModelSizeMats(p); },
         "C1_M1",
         {"C1_M1_S30_7", "C1_M1_S3_7", "C1_M1_S3_70"}},
        {"cover materials and their colours' keys",
         [&](const QString &p) { return catalogue.getAllModelCoverMaterials(p); },
         "C1_M1_S3",
         {"C1_M1_S3_Linen", "C1_M1_S3_Linen_Navy"}},
        {"a prefix ending in the separator",
         [&](const QString &p) { return catalogue.getAllModelSizeMats(p); },
         "C1_M1_S3_",
         {"C1_M1_S3_7", "C1_M1_S3_70"}},
        {"an unknown key", [&](const QString &p) { return catalogue.getAllModelSizeMats(p); }, "C2", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(keysOf(c.query(c.prefix)), c.keys);
    }
}

// The openings sort as text, so _10 comes before _2. The mat's own key C1_M2_S3_7 is stored too
// but is left out of the result, as is the opening of mat 70. Unlike the mat lookup, this one
// keeps case, and an empty prefix finds nothing.
TEST(AlbumCompanyTest, AMatsOpeningsComeSortedAsTextWithoutThoseOfALongerMatId)
{
    AlbumCompany catalogue;
    for (const char *key : {"C1_M2_S3_7_2", "C1_M2_S3_7_10", "C1_M2_S3_7_1", "C1_M2_S3_70_1", "C1_M2_S3_7"})
        catalogue.addModelSizeMatImage(QString::fromLatin1(key), {{"ID", "x"}});

    EXPECT_EQ(keysOf(catalogue.getAllModelSizeMatImages("C1_M2_S3_7")),
              (QStringList{"C1_M2_S3_7_1", "C1_M2_S3_7_10", "C1_M2_S3_7_2"}));
    EXPECT_TRUE(catalogue.getAllModelSizeMatImages("c1_m2_s3_7").isEmpty());
    EXPECT_TRUE(catalogue.getAllModelSizeMatImages("").isEmpty());
}

// Adding the same key twice has two outcomes: a size description keeps its first record and its
// first place in the order, while a mat takes the later record.
TEST(AlbumCompanyTest, TheFirstSizeDescriptionStaysAndEveryMatAddIsInTheMatOrder)
{
    AlbumCompany catalogue;
    catalogue.addModelSizeDescription("C1_M2_S3", {{"SizeDescription", "first"}});
    catalogue.addModelSizeDescription("C1_M2_S1", {{"SizeDescription", "other"}});
    catalogue.addModelSizeDescription("C1_M2_S3", {{"SizeDescription", "second"}});
    catalogue.addModelSizeMat("C1_M2_S3_7", {{"NumImages", "1"}});
    catalogue.addModelSizeMat("C1_M2_S3_7", {{"NumImages", "2"}});

    EXPECT_EQ(catalogue.getModelSizeDescriptionAttribute("C1_M2_S3", "SizeDescription"), "first");
    EXPECT_EQ(catalogue.getSizeDescriptionOrder(), (QStringList{"C1_M2_S3", "C1_M2_S1"}));
    EXPECT_EQ(catalogue.getAllModelSizeMats("C1_M2_S3").size(), 1);
    EXPECT_EQ(catalogue.getModelSizeMatAttribute("S3_7", "NumImages"), "2");
    // The mat order is a log of the adds and not a set of keys: the one mat in the table appears
    // here twice.
    EXPECT_EQ(catalogue.getMatOrder(), (QStringList{"C1_M2_S3_7", "C1_M2_S3_7"}));
}

TEST(AlbumCompanyTest, SingleValuesAreNullForWhatIsUnknown)
{
    AlbumCompany catalogue;
    catalogue.addCompany("C1", "/cat/F/F.XML");
    catalogue.addCompanyAttribute("C1", {{"CompanyName", "Velmora"}});
    catalogue.addCompanyAttribute("C2", {});
    catalogue.addModel("C1_M2", {{"AlbumName", "Classic"}});
    catalogue.addModelSizeMat("C1_M2_S3_7", {{"NumImages", "2"}});
    catalogue.addModelSizeMat("C1_M2_S3_8", {{"NumImages", "1"}});

    // C2 was added without a name and still takes a place in the list. Qt compares a null string
    // equal to an empty one, so this check accepts either.
    EXPECT_EQ(catalogue.getAllCompanyNames(), (QStringList{"Velmora", ""}));
    EXPECT_EQ(catalogue.getCompanyFilePath("C1"), "/cat/F/F.XML");
    EXPECT_TRUE(catalogue.getCompanyFilePath("C2").isNull());
    EXPECT_TRUE(catalogue.getCompanyAttribute("C1", "ID").isNull());
    EXPECT_TRUE(catalogue.getCompanyAttribute("C9", "CompanyName").isNull());
    EXPECT_EQ(catalogue.getModelAttribute("c1_M2", "AlbumName"), "Classic");
    EXPECT_TRUE(catalogue.getModelAttribute("C1_M2", "Active").isNull());
    EXPECT_TRUE(catalogue.getModelAttribute("C1_M3", "AlbumName").isNull());
    // A null key must not count as an ending that fits whatever is stored; it gives null just like
    // the unknown ending _9.
    EXPECT_TRUE(catalogue.getModelSizeMatAttribute(QString(), "NumImages").isNull());
    EXPECT_TRUE(catalogue.getModelSizeMatAttribute("_9", "NumImages").isNull());
    EXPECT_EQ(keysOf(catalogue.getAllModelSizeMatsPerNumImages("C1_M2", "1")), QStringList{"C1_M2_S3_8"});
    // A null count means no filter, so both mats come back. A given count is compared as text,
    // which is why "01" does not find the mat with "1".
    EXPECT_EQ(catalogue.getAllModelSizeMatsPerNumImages("C1_M2", QString()).size(), 2);
    EXPECT_TRUE(catalogue.getAllModelSizeMatsPerNumImages("C1_M2", "01").isEmpty());
}

// A mat can be looked up by the end of its key, so a full key may also be the ending of a longer
// one. An exact match has to be tried first, or 1_2_3_7 would be answered by 11_2_3_7.
TEST(AlbumCompanyTest, AMatAttributeComesFromTheWholeKeyBeforeAnyKeyEndingWithIt)
{
    // "11_2_3_7" sorts before "1_2_3_7" and ends with it: only the key itself may answer for it.
    AlbumCompany catalogue;
    catalogue.addModelSizeMat("11_2_3_7", {{"ID", "other"}});
    catalogue.addModelSizeMat("1_2_3_7", {{"ID", "own"}});

    struct Case
    {
        const char *keyEnd;
        const char *id;
    };
    // With _3_7 both keys fit and neither is exact, so the first in text order, 11_2_3_7, answers.
    for (const Case &c : {Case{"1_2_3_7", "own"}, Case{"11_2_3_7", "other"}, Case{"_3_7", "other"}}) {
        SCOPED_TRACE(c.keyEnd);
        EXPECT_EQ(catalogue.getModelSizeMatAttribute(c.keyEnd, "ID"), c.id);
    }
}

// Each value of the record is read as position=mat, whatever its attribute name. The text is split
// at equals signs and empty parts are dropped, so =3==17 leaves 3 and 17 and gives position 3 mat
// 17.
TEST(AlbumCompanyTest, DefaultMatsReadPositionsAndSurviveAReset)
{
    struct Case
    {
        const char *label;
        Attributes record;
        QMap<int, QString> positions;
    };
    const std::vector<Case> cases = {
        {"two positions", {{"a", "1=105"}, {"b", "2=220"}}, {{1, "105"}, {2, "220"}}},
        {"empty parts skipped", {{"a", "=3==17"}}, {{3, "17"}}},
        {"a later value replaces", {{"a", "1=105"}, {"b", "1=220"}}, {{1, "220"}}},
        {"no equals sign, no number or no mat skipped",
         {{"a", "4"}, {"b", "x=3"}, {"c", "5="}, {"d", "6=9"}},
         {{6, "9"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        AlbumCompany catalogue;
        // The key is added with a trailing separator and read back without it.
        catalogue.addModelSizeDefaultMats("C1_M2_S3_", c.record);
        catalogue.addModelSizeMat("C1_M2_S3_7", {});
        // The reset empties the mats, but the default mats have to stay.
        catalogue.resetAllMats();

        EXPECT_TRUE(catalogue.getAllModelSizeMats("").isEmpty());
        EXPECT_EQ(catalogue.getModelSizeDefaultMats("C1_M2_S3"), c.positions);
        // A size that is unknown gives an empty map that is present, whereas the null key below
        // gives no value.
        EXPECT_EQ(catalogue.getModelSizeDefaultMats("C1_M2_S"), (QMap<int, QString>{}));
    }
    EXPECT_FALSE(AlbumCompany().getModelSizeDefaultMats(QString()).has_value());
}

// Segments go to the shape added last. One that cannot be read reports failure and leaves the
// outline as it was, while an unknown or missing type is passed over and still reports success.
TEST(AlbumCompanyTest, SegmentsBuildTheCurrentShape)
{
    struct Case
    {
        const char *label;
        Attributes segment;
        bool ok;
        // Qt stores a cubic as three elements, so a quad or curve after the first move counts four
        // and a line two. A move directly after a move replaces it, which keeps the count at one.
        int elements; // of the outline after a move to (0, 0); a quad is held as a cubic
        QPointF end;
    };
    const std::vector<Case> cases = {
        {"line", {{"Type", "line"}, {"x1", "4"}, {"y1", "5"}}, true, 2, {4, 5}},
        {"quad, type in any case",
         {{"Type", "QUAD"}, {"x1", "1"}, {"y1", "1"}, {"x2", "2"}, {"y2", "0.5"}},
         true,
         4,
         {2, 0.5}},
        {"curve",
         {{"Type", "curve"}, {"x1", "1"}, {"y1", "1"}, {"x2", "2"}, {"y2", "2"}, {"x3", "3"}, {"y3", "-1e1"}},
         true,
         4,
         {3, -10}},
        {"another move", {{"Type", "move"}, {"x1", "7"}, {"y1", "8"}}, true, 1, {7, 8}},
        {"unknown type", {{"Type", "arc"}, {"x1", "7"}, {"y1", "8"}}, true, 1, {0, 0}},
        {"no type", {{"x1", "7"}, {"y1", "8"}}, true, 1, {0, 0}},
        {"missing coordinate", {{"Type", "quad"}, {"x1", "1"}, {"y1", "1"}, {"x2", "2"}}, false, 1, {0, 0}},
        {"no number", {{"Type", "line"}, {"x1", "one"}, {"y1", "1"}}, false, 1, {0, 0}},
        {"beyond a float", {{"Type", "line"}, {"x1", "1e300"}, {"y1", "1"}}, false, 1, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        AlbumCompany catalogue;
        catalogue.addShape("/cat/F/oval.xml_Oval");
        ASSERT_TRUE(catalogue.addSegment("", {{"Type", "move"}, {"x1", "0"}, {"y1", "0"}}));
        EXPECT_EQ(catalogue.addSegment("", c.segment).ok(), c.ok);

        // The shape is found by the file part of its key, with case ignored and without the _Oval
        // ending.
        const std::optional<QPainterPath> outline = catalogue.getShape("/CAT/F/OVAL.XML");
        ASSERT_TRUE(outline.has_value());
        // Qt's default for a path is odd-even filling, so the winding rule has to be set by the
        // catalogue.
        EXPECT_EQ(outline->fillRule(), Qt::WindingFill);
        EXPECT_EQ(outline->elementCount(), c.elements);
        EXPECT_EQ(outline->currentPosition(), c.end);
    }
}

// Without a shape there is nothing to add to: the segment is accepted and dropped, and no shape
// comes into being.
TEST(AlbumCompanyTest, ASegmentBeforeAnyShapeChangesNothing)
{
    AlbumCompany catalogue;
    EXPECT_TRUE(catalogue.addSegment("", {{"Type", "line"}, {"x1", "4"}, {"y1", "5"}}));
    EXPECT_FALSE(catalogue.getShape("/cat").has_value());
    EXPECT_FALSE(catalogue.getShape("").has_value());
}

} // namespace
} // namespace orvella
