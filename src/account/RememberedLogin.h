#pragma once

namespace orvella {

// The account id of the login remembered from an earlier run: the id lives only in memory, so
// with remember-login on, a stored login name and a stored digest, start-up asks the service for
// the id of that name and sets it.
//
// Any thread; restoreAccountId blocks on the request.
class RememberedLogin
{
public:
    RememberedLogin() = delete;

    // Sets the id the service gives for the stored name, unless an id was set meanwhile; a failed
    // request is logged and leaves the id empty.
    static void restoreAccountId();
    // The same on a background task of its own.
    static void startRestoringAccountId();
};

} // namespace orvella
