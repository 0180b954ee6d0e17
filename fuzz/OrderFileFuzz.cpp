/*
 * Puts each input in the shared project's order file 1, then runs the check, the reader and, for
 * an order that reads, the XML writer on it.
 */
#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "order/Order.h"
#include "order/OrderFormFile.h"
#include "project/ImageProject.h"

#include <QFile>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A project's order<n>.xml, checked and read as the project does on opening, then written back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageProject &project = fuzz::FuzzProject::project();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString file = project.getOrderFile(1);
    {
        // The block's end closes the file, flushing buffered bytes before it is read by path.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            fuzz::FuzzProcess::fail(QStringLiteral("could not write ") + file);
    }
    (void)OrderFormFile::check(file);
    // Reading does not depend on the check's result, so a file it rejects is still read.
    const IoResult<std::unique_ptr<Order>> order = OrderFormFile::read(file, &project);
    if (order)
        (void)order.value()->toXml(project);
    fuzz::FuzzProcess::settle();
    return 0;
}
