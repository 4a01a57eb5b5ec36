// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom {

// Starting the application itself when the user logs in. Both calls may fail; the caller
// decides whether anyone hears of it.
class LoginItems {
public:
    virtual ~LoginItems() = default;

    virtual bool registerApplication() = 0;
    // Succeeds when the application is not registered afterwards, also if it never was.
    virtual bool unregisterApplication() = 0;
};

} // namespace wordloom
