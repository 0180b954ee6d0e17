#pragma once

#include "lab/LabCatalogueReader.h"
#include "lab/OrvelLab.h"

#include <QString>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

namespace orvella::test {

// A lab catalogue read from its text, as the lab list reads a catalogue file; fails the test when
// the text is no XML.
inline IoResult<std::shared_ptr<OrvelLab>> readCatalogueText(const QString &xml)
{
    const QByteArray bytes = xml.toUtf8();
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return LabCatalogueReader::read(document, QStringLiteral("test.lab"));
}

// The lab of a catalogue text that must read; null, and the test failed, when it does not.
inline std::shared_ptr<OrvelLab> labFromCatalogueText(const QString &xml)
{
    IoResult<std::shared_ptr<OrvelLab>> lab = readCatalogueText(xml);
    EXPECT_TRUE(lab.ok()) << lab.errorMessage().toStdString();
    return lab.ok() ? lab.value() : nullptr;
}

} // namespace orvella::test
