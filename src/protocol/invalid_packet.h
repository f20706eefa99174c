#pragma once
// A packet no legitimate server sends, found only once its processor looks inside (a compressed
// body that inflates past the largest body there is). It is not a failed command that the
// registry reports and survives: it passes the registry, and the framing step ends the connection
// on it with the invalid-packet log line, as it does for a packet size outside its limits.
#include <stdexcept>

class InvalidPacket : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
