#pragma once

#include "base/IoResult.h"

#include <QString>

#include <atomic>

namespace orvella {

// The base of a request to the maker's web interface that is answered by an XML document: a
// subclass composes the call (the script name, "?" and its parameters, each value passed through
// encode) into the request, which is sent to the maker's site (a setting, https) and whose reply
// is copied into a file. The log names the script only, never a parameter value.
//
// One request per object; submitting blocks the calling thread, so it belongs on a worker.
class ResourceRequest
{
public:
    ResourceRequest() = default;
    virtual ~ResourceRequest();
    ResourceRequest(const ResourceRequest &) = delete;
    ResourceRequest &operator=(const ResourceRequest &) = delete;

    // The form encoding of the text's UTF-8 bytes; null for null.
    static QString encode(const QString &text);
    // The maker's site that every request's script lies below, ending in "/".
    static QString getBaseAddress();

    const QString &getRequest() const { return m_request; }
    // Appends to the request.
    void appendRequest(const QString &text) { m_request += text; }

    // Fetches the request and writes the reply's lines into the file (UTF-8, each line ended by
    // the line separator). False for an empty request and after a failure, whose reason goes to
    // the error output without the request's parameters. The reply (the storefront's order list)
    // holds customers' names and addresses: the file is the owner's alone from its first byte.
    bool submitForMetadataDocument(const QString &destinationFile) const;
    // The same, ended within about a second once the flag (not owned, may be null) is raised;
    // the failure, which is also logged, says why.
    IoStatus fetchMetadataDocument(const QString &destinationFile, const std::atomic<bool> *cancelled) const;

protected:
    // The site the request goes to: the maker's site, unless the request belongs to another service.
    virtual QString requestBase() const;
    // What the log names of the request: its script alone, unless a request names more that holds
    // no secret.
    virtual QString requestDiagnostic() const;

private:
    QString m_request;
};

} // namespace orvella
