#include "base/ArchiveBudget.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace orvella {

namespace {

constexpr qint64 kMebibyte = qint64(1) << 20;
constexpr qint64 kGibibyte = qint64(1) << 30;

// The budget of each kind. The totals and the entry bounds leave room above the largest real
// archive of the kind; the ratios lie far above what any real one reaches. Deflate saves nothing on
// JPEG and PNG data and gets XML to between a fifth and a twentieth of its size, so an archive of
// pictures and records inflates to about once or twice its size and one of XML alone to at most
// twenty times. A 1 MB archive therefore inflates to 50 MB at most, whatever it declares.
//
// - Lab catalogue: one XML document, parsed whole once unpacked, so it gets the document bound;
//   the real downloads hold the catalogue and a few small files beside it.
// - lab.zip: a lab's catalogue, splash picture, proof and portfolio catalogues and the portfolio
//   template archives (a few MiB each, a few hundred at most), and the lab's own product
//   templates, six files each: a lab of 2,000 of them ships 12,000 entries, and the entry bound
//   leaves room for four times that. An entry is read into memory, so its bound is what one read
//   may hold: the largest template archive, backgrounds included, is some tens of MiB.
// - Template archive: template.xml, its thumbnails, description and pictures. The largest picture
//   is a full-page background at print resolution (tens of MiB, a PNG of a large poster some
//   hundred), a whole template a few hundred MiB; the exporter writes no folders of their own.
//   A background of smooth tones (a gradient, a plain backdrop) stored as an uncompressed TIFF
//   deflates a hundredfold and more: a 200 MB one travels in under 2 MB. So any template archive
//   may inflate to one entry's bound, whatever its ratio.
// - Update archive: the downloads themselves are bounded at 4 GiB; the largest real ones, album
//   packs and lab template sets, are some hundred MiB of pictures, a lab template set of 2,000
//   templates 12,000 entries (as lab.zip).
// - Project backup: records, thumbnails and proxies of a project (about a MiB an image, three
//   entries an image): 50,000 images with room, the largest file an album page of some tens of MiB.
struct KindBudget
{
    ArchiveKind kind;
    ArchiveBudget budget; // total, entries, one entry, ratio, what any archive may inflate to
};

constexpr KindBudget kKindBudgets[] = {
    {ArchiveKind::LabCatalogue, {ArchiveBudget::kMaxDocumentBytes, 1000, ArchiveBudget::kMaxDocumentBytes, 50}},
    {ArchiveKind::LabZip, {kGibibyte, 50000, 64 * kMebibyte, 50}},
    {ArchiveKind::TemplateArchive, {kGibibyte, 10000, 256 * kMebibyte, 20, 256 * kMebibyte}},
    {ArchiveKind::UpdateArchive, {4 * kGibibyte, 50000, kGibibyte, 20}},
    {ArchiveKind::ProjectBackup, {32 * kGibibyte, 200000, 256 * kMebibyte, 50}},
};

} // namespace

ArchiveBudget ArchiveBudget::of(ArchiveKind kind)
{
    const auto found = std::find_if(std::begin(kKindBudgets), std::end(kKindBudgets),
                                    [kind](const KindBudget &each) { return each.kind == kind; });
    Q_ASSERT(found != std::end(kKindBudgets));
    return found->budget;
}

qint64 ArchiveBudget::inflatedLimit(qint64 archiveBytes) const
{
    const qint64 size = std::max<qint64>(archiveBytes, 0);
    const qint64 byRatio = ratio > 0 && size > std::numeric_limits<qint64>::max() / ratio
                               ? std::numeric_limits<qint64>::max()
                               : size * ratio;
    return std::min(totalBytes, std::max(byRatio, floorBytes));
}

ArchiveBudget ArchiveBudget::forDocument() const
{
    ArchiveBudget document = *this;
    document.entryBytes = std::min(entryBytes, kMaxDocumentBytes);
    document.floorBytes = std::min(floorBytes, document.entryBytes);
    return document;
}

QString ArchiveBudget::describeBytes(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes);
}

} // namespace orvella
