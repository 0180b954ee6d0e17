#pragma once

#include <QString>

namespace orvella::test {

// Points the three Internet probes of the settings (search engine, news site, technology news
// site) at one address. Out of line, so that a test that sets no other setting does not recompile
// with every new one.
class InternetProbes
{
public:
    InternetProbes() = delete;

    static void pointAt(const QString &address);
};

} // namespace orvella::test
