#pragma once

#include "support/OutsideTool.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

namespace orvella::test {

// The entry names of an order part as zipinfo lists them, in archive order.
inline QStringList orderPartEntries(const QString &part)
{
    const OutsideToolRun listed = runOutsideTool(QStringLiteral("zipinfo"), {"-1", part});
    EXPECT_EQ(listed.exitCode, 0) << listed.output.toStdString();
    return listed.output.split('\n', Qt::SkipEmptyParts);
}

// The part tested whole by unzip, its order.xml unzipped into a folder of its own below the
// parent, checked by xmllint and parsed.
inline std::unique_ptr<pugi::xml_document> orderPartDocument(const QString &part, const QString &parent)
{
    const OutsideToolRun tested = runOutsideTool(QStringLiteral("unzip"), {"-t", part});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
    const QString folder = QDir(parent).filePath(QFileInfo(part).completeBaseName());
    EXPECT_TRUE(QDir().mkpath(folder));
    const OutsideToolRun unzipped
        = runOutsideTool(QStringLiteral("unzip"), {"-o", "-d", folder, part, "order.xml"});
    EXPECT_EQ(unzipped.exitCode, 0) << unzipped.output.toStdString();
    const QString unpacked = QDir(folder).filePath(QStringLiteral("order.xml"));
    const OutsideToolRun linted = runOutsideTool(QStringLiteral("xmllint"), {"--noout", unpacked});
    EXPECT_EQ(linted.exitCode, 0) << linted.output.toStdString();
    auto document = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(document->load_file(unpacked.toUtf8().constData()));
    return document;
}

} // namespace orvella::test
