#pragma once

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

    // True when templates were extracted. A missing archive, or one without the lab's entries,
    // is no failure; a refused or failed extraction is logged and leaves nothing.
    static bool installFrom(const QString &archive, const QString &labId);
};

} // namespace orvella
