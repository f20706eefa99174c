#pragma once
// The zlib wrapper of the utility library. The client only ever inflates: four server commands may
// carry their body as one zlib stream (with zlib header); the client never compresses.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

namespace tekna {

// A failed zlib call. The text is "ZLib function \"<name>\" failed, error=<code>".
class EZLib : public std::runtime_error {
  public:
    EZLib(const char* function, int errorCode);

    int errorCode() const { return errorCode_; }

  private:
    int errorCode_;
};

class Compression {
  public:
    virtual ~Compression() = default;
    // Transforms the whole of `input` at once.
    virtual std::vector<uint8_t> process(std::span<const uint8_t> input) = 0;
};

// Inflated output that would grow past the limit the caller set.
class EInflateLimit : public std::length_error {
  public:
    explicit EInflateLimit(size_t limit);
};

// Each call inflates one complete zlib stream. Output grows in chunks of 1024 bytes, or of twice
// the compressed length when that is 1024 or more. Inflation stops at the end of the stream, or
// without error when the input is used up before it (a cut stream yields what it held). Output
// longer than `maxOutput` raises EInflateLimit as soon as it is seen, so a small stream cannot
// take the memory it could inflate to (zlib reaches about 1000 to 1); any other zlib failure
// raises EZLib. The zlib stream is ended in every case. Empty input gives empty output.
class Inflate : public Compression {
  public:
    explicit Inflate(size_t maxOutput = std::numeric_limits<size_t>::max())
        : maxOutput_(maxOutput) {}
    std::vector<uint8_t> process(std::span<const uint8_t> input) override;

  private:
    size_t maxOutput_;
};

}  // namespace tekna
