/*
 * Opens the input as a template, serializes the resulting canvas, and requires that output to
 * parse and open a second time. Input that does not parse, or parses but does not open as a
 * canvas, is acceptable and skips these checks. The round trip tests only that the output can be
 * opened, not that both canvases are equal.
 */
#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace orvella;

// A template.xml as library downloads and template archives bring it, opened into a canvas in the
// project's Templates folder as the off-screen renderer and the designer open it. What opens must
// write a document that parses and opens again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageProject &project = fuzz::FuzzProject::project();
    const QString templates = QDir(project.getProjectDir()).filePath(QStringLiteral("Templates"));
    const QString relative = QDir(fuzz::FuzzProcess::home()).relativeFilePath(templates);
    // Clears the whole Templates folder, so files left there by an earlier input cannot affect
    // this one.
    fuzz::FuzzProcess::removeInHome(relative);
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString file
        = fuzz::FuzzProcess::writeInput(relative + QStringLiteral("/fuzz/template.xml"), bytes);

    // Declared before the canvas that receives its raw pointer, so it is destroyed after that
    // canvas.
    const auto designer = TemplateDesigner::getRenderingInstance(nullptr, QSize(60, 60));
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
    if (document) {
        DigitalCanvas::Result canvas
            = DigitalCanvas::getRenderingInstance(document.value()->document_element(), designer.get(), true);
        if (canvas) {
            canvas.value()->setCanvasDir(QFileInfo(file).absolutePath());
            const QByteArray written = XmlDocumentWriter::toBytes(*canvas.value()->toXML(true, true));
            // Parsed straight from the bytes in memory; the input file on disk is not replaced by
            // them.
            IoResult<std::unique_ptr<pugi::xml_document>> again = XmlUtils::parseDocument(written, file);
            if (!again)
                fuzz::FuzzProcess::fail(QStringLiteral("a written template that does not parse"));
            // The element passed here is a handle into the tree owned by "again", which therefore
            // has to stay alive during the call.
            if (!DigitalCanvas::fromElement(
                    designer.get(), &project, again.value()->document_element(), true, true))
                fuzz::FuzzProcess::fail(QStringLiteral("a written template that does not open"));
            canvas.value()->flush();
        }
    }
    // The first canvas went out of scope with the block above, while the designer still exists
    // here.
    fuzz::FuzzProcess::settle();
    return 0;
}
