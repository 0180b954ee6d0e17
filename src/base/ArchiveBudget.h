#pragma once

#include <QString>

namespace orvella {

// The kinds of zip archive the program opens. Each has its own budget (ArchiveBudget::of).
enum class ArchiveKind {
    // A lab's catalogue as the lab list downloads it: only its lab.xml is unpacked.
    LabCatalogue,
    // The installation's lab.zip (or one an update delivers): the catalogue, the splash picture,
    // the proof and portfolio catalogues and their template archives, read entry by entry.
    LabZip,
    // An exported template (".ovt", ".nrt"), and a template archive inside lab.zip.
    TemplateArchive,
    // An archive of the web update: album packs, lab template sets, library items.
    UpdateArchive,
    // A project backup restored by Manage Projects.
    ProjectBackup,
};

// What reading one zip archive may inflate, counted on the bytes actually inflated (never on the
// sizes the entries declare; those only refuse an archive early): the bytes of all its entries
// together, the number of its entries, the bytes of any one entry, and a ratio of the inflated
// bytes to the archive's own size. The ratio is what stops a small archive that unpacks to far
// more than it holds: the totals are for the largest real archives, the ratio for all others.
// ArchiveInflation applies a budget while an archive is read.
//
// Every value is named here and nowhere else.
struct ArchiveBudget
{
    // Any archive may inflate this much whatever its ratio: a small archive of one well-deflated
    // XML document is no attack, and this is less than any bound below. A kind may raise it
    // (floorBytes).
    static constexpr qint64 kRatioFloorBytes = qint64(8) << 20;
    // An XML document read into memory, from an archive or from a file an archive unpacked, is
    // refused above this before it is parsed: parsing takes a few times the document's size. The
    // largest real document of an archive, a big lab's catalogue of some thousands of products
    // and prices, is around a mebibyte; a template.xml is a few hundred kibibytes at most.
    static constexpr qint64 kMaxDocumentBytes = qint64(8) << 20;

    qint64 totalBytes = 0;
    qint64 entries = 0;
    qint64 entryBytes = 0;
    // Inflated bytes may reach this many times the archive's size (above floorBytes).
    qint64 ratio = 0;
    // What an archive of the kind may inflate to whatever its ratio; never above entryBytes, so
    // a small archive that lies is refused before it writes more than one entry may hold.
    qint64 floorBytes = kRatioFloorBytes;

    // The program's budget of an archive kind.
    static ArchiveBudget of(ArchiveKind kind);

    // The bytes all entries of an archive of that many bytes may inflate to together.
    qint64 inflatedLimit(qint64 archiveBytes) const;
    // The same budget for an entry that is an XML document.
    ArchiveBudget forDocument() const;

    // A number of bytes as a refusal names it ("200.00 MiB").
    static QString describeBytes(qint64 bytes);
};

} // namespace orvella
