// Our MD5 and the deciphering of the platform files against CryptoAPI with the base provider: the
// hash of CryptCreateHash(CALG_MD5), and the RC4 key that CryptDeriveKey makes from the hash of
// the configuration password with default parameters (40 bits), applied by CryptDecrypt in the
// platform's pieces of 1000 bytes.
#include <windows.h>
// (needs <windows.h> first)
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base64.h"
#include "platform/config_cipher.h"
#include "platform/md5.h"
#include "platform/rc4.h"
#include "platform/test_data.h"

namespace chat {
namespace {

constexpr const char* kConfigurationPassword = "mqzfTpx482";

// Each test gets a verify-only context from the base provider in SetUp and releases it in
// TearDown; hashOf, digest and decipher all take their hash and key objects from provider_.
class CryptoApi : public ::testing::Test {
  protected:
    void SetUp() override {
        // CRYPT_VERIFYCONTEXT opens the provider without a key container, which hashing and
        // deriving a key from a hash do not need; if it fails, the ASSERT ends the test before a
        // helper can use a zero handle.
        ASSERT_TRUE(::CryptAcquireContextW(&provider_, nullptr, MS_DEF_PROV_W, PROV_RSA_FULL,
                                           CRYPT_VERIFYCONTEXT));
    }
    void TearDown() override {
        // Guarded because a failed SetUp leaves provider_ at 0.
        if (provider_ != 0) {
            ::CryptReleaseContext(provider_, 0);
        }
    }

    // Returns a live hash handle that the caller must destroy: digest does so after reading the
    // value, decipher after deriving the key. Failures are EXPECTs, so the test goes on and still
    // reports later mismatches.
    HCRYPTHASH hashOf(std::string_view bytes) {
        HCRYPTHASH hash = 0;
        EXPECT_TRUE(::CryptCreateHash(provider_, CALG_MD5, 0, 0, &hash));
        EXPECT_TRUE(::CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()),
                                    static_cast<DWORD>(bytes.size()), 0));
        return hash;
    }

    MD5::Digest digest(std::string_view bytes) {
        const HCRYPTHASH hash = hashOf(bytes);
        MD5::Digest value{};
        // size goes in as the buffer length and comes back as the length CryptGetHashParam wrote,
        // 16 for MD5.
        DWORD size = static_cast<DWORD>(value.size());
        EXPECT_TRUE(::CryptGetHashParam(hash, HP_HASHVAL, value.data(), &size, 0));
        ::CryptDestroyHash(hash);
        return value;
    }

    // The platform's deciphering: the key derived from the hashed password, the bytes deciphered
    // in place in pieces of 1000, the last one marked final.
    std::string decipher(std::string bytes) {
        const HCRYPTHASH hash = hashOf(kConfigurationPassword);
        HCRYPTKEY key = 0;
        // Flags of 0 take the provider's default key length, the 40 bits the key test relies on.
        EXPECT_TRUE(::CryptDeriveKey(provider_, CALG_RC4, hash, 0, &key));
        ::CryptDestroyHash(hash);
        // For 2500 bytes the loop runs at 0, 1000 and 2000 with pieces of 1000, 1000 and 500, and
        // only the last has final set; the sizes 999, 1000, 1001 and 2000 in the pieces test land
        // on these edges.
        for (size_t at = 0; at < bytes.size(); at += 1000) {
            // piece goes in as the count to decipher and comes back as the count deciphered, which
            // RC4 leaves unchanged.
            DWORD piece = static_cast<DWORD>(std::min<size_t>(1000, bytes.size() - at));
            const BOOL final = at + piece == bytes.size();
            EXPECT_TRUE(
                ::CryptDecrypt(key, 0, final, 0, reinterpret_cast<BYTE*>(&bytes[at]), &piece));
        }
        ::CryptDestroyKey(key);
        return bytes;
    }

    HCRYPTPROV provider_ = 0;
};

std::string numbered(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The byte is 1 plus a value in 0..254, so it falls in 1..255; for i = 8, 8 * 31 + 8 / 7 =
        // 249, then 249 % 255 + 1 = 250.
        bytes[i] = static_cast<char>(1 + (i * 31 + i / 7) % 255);  // never zero
    }
    return bytes;
}

TEST_F(CryptoApi, Md5OfEveryPaddingLengthAndOfTheSignedAddressText) {
    std::vector<std::string> inputs = {
        "", "a", "abc", "message digest", "demoQrtvw!7h)9Mzp&%*;;GHnbxqa", "\xC4\xE3\xBA\xC3"};
    // MD5 pads into 64-byte blocks with a 0x80 byte and an 8-byte length, so 55 is the longest
    // input that fits one block with its padding and 56 spills into a second; 119 and 120 repeat
    // that edge a block later.
    for (const size_t size : {55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 100000}) {
        inputs.push_back(numbered(size));
    }
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.size());
        EXPECT_EQ(md5(input), digest(input));
        MD5 pieces;  // the same bytes given in uneven pieces
        // 37 does not divide 64, so the update calls split the input at a different offset within
        // each block.
        for (size_t at = 0; at < input.size(); at += 37) {
            pieces.update(input.substr(at, 37));
        }
        pieces.final();
        EXPECT_EQ(pieces.digest(), digest(input));
    }
}

TEST_F(CryptoApi, DerivedKeyIsTheFirstFiveDigestBytesAndElevenZeros) {
    // The key stream: zeros deciphered.
    const std::string windows = decipher(std::string(64, '\0'));
    std::vector<uint8_t> ours(64, 0);
    const auto key = configurationKey();
    Rc4(key).apply(ours);
    EXPECT_EQ(std::string(ours.begin(), ours.end()), windows);

    const MD5::Digest passwordDigest = md5(kConfigurationPassword);
    // Only the first five digest bytes belong to the key, matching the 40-bit default length.
    EXPECT_TRUE(std::equal(key.begin(), key.begin() + 5, passwordDigest.begin()));
    EXPECT_TRUE(std::all_of(key.begin() + 5, key.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(CryptoApi, PlatformTextsDecipherAlikeAcrossThePieces) {
    for (const size_t size : {1, 999, 1000, 1001, 2000, 2500}) {
        SCOPED_TRACE(size);
        const std::string plain = numbered(size);
        const std::string stored = encodeConfigurationText(plain);
        const std::string windows = decipher(base64Decode(stored));
        EXPECT_EQ(windows, plain);
        EXPECT_EQ(decodeConfigurationText(stored), plain);
    }
}

TEST_F(CryptoApi, InstallerFilesDecipherAlike) {
    for (const char* name : {"program/special.txt", "program/config/Morvex.txt"}) {
        SCOPED_TRACE(name);
        std::ifstream in(test::platformData() / name, std::ios::binary);
        const std::string stored((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        ASSERT_FALSE(stored.empty());
        std::string windows = decipher(base64Decode(stored));
        // Keeps only the bytes before the first zero byte, so decodeConfigurationText is expected
        // to stop at the same place.
        windows.resize(std::strlen(windows.c_str()));
        EXPECT_EQ(decodeConfigurationText(stored), windows);
    }
}

}  // namespace
}  // namespace chat
