/*
 * Turns the Data Source, Port and Target Session Attrs of a connection string into the hosts, the
 * single port and the libpq options of a TPgServers. PgServersOf splits both lists with Elements,
 * passes each port through PortNumber and puts the lists together again with Joined, so blanks
 * around the commas are gone from the result. A value that does not fit ends in an EDatabaseError.
 */
#include "platform/db/PgServers.h"

#include "platform/core/StringList.h"
#include "platform/db/DataSet.h"

#include <vector>

namespace {

// A blank list counts as one empty element and throws, so PgServersOf tests for blank text first.
// "a,,b" and a trailing comma throw too.
std::vector<std::string> Elements(const std::string& list, const char* key)
{
    std::vector<std::string> elements;
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        const std::string element = Trim(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (element.empty())
            throw EDatabaseError(std::string("The ") + key + " of the connection string has an empty element");
        elements.push_back(element);
        if (comma == std::string::npos)
            return elements;
        from = comma + 1;
    }
}

std::string Joined(const std::vector<std::string>& elements)
{
    std::string text;
    for (const std::string& element : elements)
        text += (text.empty() ? "" : ",") + element;
    return text;
}

const char* const SessionAttrs[] = {"any", "read-write", "read-only", "primary", "standby", "prefer-standby"};

// Letter case is ignored, but the spelling of the table is returned: "Read-Write" becomes
// "read-write". Blank means not set.
std::string SessionAttrsOf(const TConnectionProperties& properties)
{
    const std::string value = Trim(properties.Value("Target Session Attrs"));
    if (value.empty())
        return value;
    for (const char* known : SessionAttrs)
        if (SameTextAscii(value, known))
            return known;
    throw EDatabaseError("The Target Session Attrs of the connection string is not one of any, read-write, "
                         "read-only, primary, standby, prefer-standby");
}

} // namespace

int PortNumber(const std::string& text)
{
    int port = 0;
    // Five digits at most keep std::stoi in range. Other text leaves port at 0, which the range
    // test refuses, as it does 99999.
    if (text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos)
        port = std::stoi(text);
    if (port < 1 || port > 65535)
        throw EDatabaseError("The Port of the connection string is not a port number");
    return port;
}

TPgServers PgServersOf(const TConnectionProperties& properties)
{
    TPgServers servers;
    const std::string hostText = properties.Value("Data Source");
    const std::vector<std::string> hosts =
        Trim(hostText).empty() ? std::vector<std::string>{} : Elements(hostText, "Data Source");
    servers.Hosts = Joined(hosts);
    const std::string portText = properties.Value("Port");
    if (!Trim(portText).empty()) {
        std::vector<std::string> ports = Elements(portText, "Port");
        for (std::string& port : ports)
            port = std::to_string(PortNumber(port));
        // A single port goes into Port and serves any number of hosts. A list has to pair up with
        // the hosts: two hosts with "5432, 5433" give "port=5432,5433".
        if (ports.size() == 1)
            servers.Port = std::stoi(ports.front());
        else if (ports.size() != hosts.size())
            throw EDatabaseError("The connection string names " + std::to_string(hosts.size()) +
                                 " servers in its Data Source and " + std::to_string(ports.size()) +
                                 " ports in its Port: give one port for every server, or one for all");
        else
            servers.ConnectOptions = "port=" + Joined(ports);
    }
    const std::string attrs = SessionAttrsOf(properties);
    // Options are separated by semicolons, as in "port=5432,5433;target_session_attrs=primary".
    if (!attrs.empty())
        servers.ConnectOptions += (servers.ConnectOptions.empty() ? "" : ";") + ("target_session_attrs=" + attrs);
    return servers;
}
