#pragma once

#include "base/IoResult.h"

#include <QString>

namespace orvella {

// The lab's own product templates that the installation's catalogue archive (lab.zip) carries
// below "LID<lab id>_Templates/" (put there by tools/starter-templates). They are extracted into
// the lab's template folder while that folder holds no template, so the Digital Products tab of a
// fresh data home offers them and templates the lab sent since are never touched. Any thread; it
// touches files only.
class ShippedLabTemplates
{
public:
    ShippedLabTemplates() = delete;

    // True when templates were extracted, false when there was nothing to do: a missing archive,
    // or one without the lab's entries, is no failure. A refused or failed extraction is logged
    // and leaves nothing; its failure carries the text for the user (refusalText).
    static IoResult<bool> installFrom(const QString &archive, const QString &labId);

    // What the user is told of a failed installation.
    static QString refusalText(const IoStatus &failure);
};

} // namespace orvella
