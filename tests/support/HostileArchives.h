#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace orvella::test {

// Zip archives that unpack to far more than they hold, written byte by byte in a moment, for the
// tests of the extraction budget. Made in code, the same bytes on every run.

// One entry as it lies in the archive: its data as stored (deflated or not) and what its headers
// declare.
struct RawZipEntry
{
    QByteArray name;
    QByteArray data;
    bool deflated = false;
    quint32 crc = 0;
    qint64 declaredSize = 0; // the uncompressed size the headers give
    quint32 unixMode = 0;    // when not 0, made on unix with these file mode bits (0120777: a link)
};

// The entry stored as it is, its headers true.
RawZipEntry storedZipEntry(const QByteArray &name, const QByteArray &bytes);
// That many zero bytes (whole mebibytes, at most 4 GiB) deflated into about a thousandth of their
// size; the headers declare the true size unless told another.
RawZipEntry zerosZipEntry(const QByteArray &name, qint64 zeroBytes, qint64 declaredSize = -1);
// The head, then the chunk that many times, deflated: what a file of one pattern over and over
// (a smooth picture's rows) deflates to, made in a moment whatever its size. The headers declare
// the true size unless told another.
RawZipEntry repeatedZipEntry(const QByteArray &name,
                             const QByteArray &head,
                             const QByteArray &chunk,
                             qint64 repeats,
                             qint64 declaredSize = -1);

// The archive of the entries, in their order; ZIP64 end records when there are more than 65,535.
QByteArray rawZip(const std::vector<RawZipEntry> &entries);
// That many empty stored entries, named by their number.
QByteArray manyEntriesZip(qint64 entries);

// Writes the bytes to the path; false when it cannot.
bool writeArchive(const QString &path, const QByteArray &bytes);

} // namespace orvella::test
