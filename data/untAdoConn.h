#pragma once
// The host's ADO connection class.

#include "platform/db/ADO.h"

#include <string>

class TAdoConn : public TADOConnection {
    T_CLASS(TAdoConn, TADOConnection)
public:
    using TADOConnection::TADOConnection;

    // The provider name in upper case, rewritten by every dialect test.
    std::string ProviderName;
};
