#include "FuzzProcess.h"
#include "FuzzStream.h"

#include "labupload/UploadSender.h"
#include "lan/LanWire.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

using namespace orvella;

namespace {

// The length of the file whose upload the server resumes: a resume offset is only taken within it.
constexpr qint64 kUploadedFileLength = 2500000;

} // namespace

// What a lab's upload server answers the client: the upload id after a start, the offset it holds
// after a resume. The first byte sets the size of the pieces the reply arrives in. An id the client
// takes must be the very bytes the writer makes of it; an offset it takes lies within the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qint64 piece = 1 + data[0] % 16;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    qsizetype taken = 0;
    LanWire::Reader idReader = fuzz::streamOf(bytes, piece, taken);
    const IoResult<QString> id = UploadSender::readUploadId(idReader);
    if (id) {
        const std::optional<QByteArray> written = LanWire::encodeText(id.value());
        if (!written || *written != bytes.left(taken))
            fuzz::FuzzProcess::fail(QStringLiteral("an upload id read back in other bytes"));
    } else if (id.errorMessage().isEmpty()) {
        fuzz::FuzzProcess::fail(QStringLiteral("a refused upload id without a reason"));
    }

    LanWire::Reader offsetReader = fuzz::streamOf(bytes, piece, taken);
    const IoResult<qint64> offset = UploadSender::readResumeOffset(offsetReader, kUploadedFileLength);
    if (offset) {
        if (taken != 8 || offset.value() != qFromBigEndian<qint64>(bytes.constData()))
            fuzz::FuzzProcess::fail(QStringLiteral("a resume offset read from other bytes"));
        if (offset.value() < 0 || offset.value() > kUploadedFileLength)
            fuzz::FuzzProcess::fail(QStringLiteral("a resume offset outside the file"));
    } else if (offset.errorMessage().isEmpty()) {
        fuzz::FuzzProcess::fail(QStringLiteral("a refused resume offset without a reason"));
    }
    return 0;
}
