/*
 * Checks password-based encryption in its two forms and the settings that feed it. The header form
 * is a 16-byte salt, a 16-byte IV and the ciphertext, with the bytes at agreed positions exchanged
 * between salt and IV; the salted form is bare ciphertext whose salt the caller supplies. Known
 * answers and OpenSSL's own functions guard the format, since a round trip alone would miss a
 * change made to both directions. The settings tests work on process-wide settings, and the last
 * of them replaces these and must load the real ones again.
 */
#include "data/CryptoUtil.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "core/Settings.h"
#include "data/CryptoSettings.h"
#include "data/DataException.h"
#include "data/Info.h"
#include "data/LocalSaveData.h"

namespace quorbit {
namespace {

// Takes two digits at a time and ignores an odd last one. Writing the bound as i + 1 < size keeps
// it right for an empty string, where size - 1 would wrap around.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

const std::string kPassword = "1234567890";

TEST(CryptoUtilTest, DecryptsAHeaderFormFileMadeByAnotherTool) {
    // Salt 00..0f, IV 100..115, positions 1, 3, 8, 15 exchanged, key by PBKDF2-SHA1 x20,
    // ciphertext by the openssl command line.
    const Bytes container = FromHex(
        "00650267040506076c090a0b0c0d0e736401660368696a6b086d6e6f7071720fb89fd97e370a8a72d213"
        "e7edcae11b256cd2ac29619d7419ff87275c221fe63f");
    EXPECT_EQ(ToText(CryptoUtil::Decrypt(container, kPassword, 20, {1, 3, 8, 15})),
              "quorbit known answer");
    EXPECT_EQ(CryptoUtil::DecryptText(ToText(container), kPassword, 20, {1, 3, 8, 15}),
              "quorbit known answer");
    // Without position 15 one salt byte stays wrong, which gives another key, so decryption has to
    // fail. The input is fixed, so the outcome is the same on each run.
    EXPECT_THROW(CryptoUtil::Decrypt(container, kPassword, 20, {1, 3, 8}), DataException);
    EXPECT_THROW(CryptoUtil::DecryptText(ToText(container), kPassword, 20, {1, 3, 8}),
                 DataException);
}

// With the salt given and no random part, the same input gives the same bytes, so the output can
// be compared with a fixed value. The 20 bytes of text are padded to two blocks, 32 bytes, with no
// header in front.
TEST(CryptoUtilTest, SaltedFormMatchesAnotherTool) {
    const Bytes expected =
        FromHex("f392fa0fa8d00bb5f6377cf93e35122f5e8498fef8eeee2f1e79ca5805b306cf");
    EXPECT_EQ(CryptoUtil::EncryptWithSpecifiedSalt(ToBytes("quorbit known answer"), kPassword,
                                                   "saltText", 2),
              expected);
    EXPECT_EQ(ToText(CryptoUtil::DecryptWithSpecifiedSalt(expected, kPassword, "saltText", 2)),
              "quorbit known answer");
}

// The key derivation against OpenSSL's own PBKDF2 (through the salted form, whose key and
// IV are the derivation's first 32 bytes: two SHA-1 blocks): short, block-long and long
// passwords (a long one is hashed first), empty and long salts, one to many iterations.
TEST(CryptoUtilTest, KeyDerivationMatchesOpenSslsPbkdf2) {
    struct Case {
        std::string password;
        std::string salt;
        int iterations;
    };
    // A password of 64 bytes fills one SHA-1 block and is the longest that HMAC uses as it is; 65
    // bytes is the first length that gets hashed.
    const Case cases[] = {
        {kPassword, "salt text of the bundles", 2},
        {"", "s", 1},
        {"p", "", 20},
        {std::string(64, 'x'), "0123456789abcdef", 20},
        {std::string(65, 'y'), "0123456789abcdef", 3},
        {std::string(200, 'z'), std::string(100, 's'), 1000},
    };
    const Bytes plain = ToBytes("thirty-five bytes of plain text....");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.size());
        SCOPED_TRACE(c.iterations);
        // The first 16 bytes are the AES-128 key and the next 16 the IV, so a single derivation
        // supplies both.
        unsigned char keyIv[32];
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(c.password.data(), static_cast<int>(c.password.size()),
                                    reinterpret_cast<const unsigned char*>(c.salt.data()),
                                    static_cast<int>(c.salt.size()), c.iterations, EVP_sha1(),
                                    sizeof keyIv, keyIv),
                  1);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, keyIv, keyIv + 16), 1);
        // Padding adds between 1 and 16 bytes, so one block more than the text is enough room.
        // Here 35 bytes become 48: the update writes 32, the final call 16, and the resize cuts
        // the buffer to that sum.
        Bytes expected(plain.size() + 16);
        int n = 0, last = 0;
        EVP_EncryptUpdate(ctx, expected.data(), &n, plain.data(), static_cast<int>(plain.size()));
        EVP_EncryptFinal_ex(ctx, expected.data() + n, &last);
        EVP_CIPHER_CTX_free(ctx);
        expected.resize(static_cast<std::size_t>(n + last));
        EXPECT_EQ(CryptoUtil::EncryptWithSpecifiedSalt(plain, c.password, c.salt, c.iterations),
                  expected);
    }
    // Zero iterations would derive no key, so the count must be at least one.
    EXPECT_THROW(CryptoUtil::EncryptWithSpecifiedSalt(plain, "p", "s", 0), DataException);
}

// Padding adds a full block when there is nothing to fill up: 16 bytes of salt, 16 of IV and 16 of
// ciphertext make 48.
TEST(CryptoUtilTest, EmptyInputMakesOneBlockAfterTheHeader) {
    const Bytes container = CryptoUtil::Encrypt(Bytes{}, kPassword, 25, {0, 1, 2, 3});
    EXPECT_EQ(container.size(), 48u);
    EXPECT_TRUE(CryptoUtil::Decrypt(container, kPassword, 25, {0, 1, 2, 3}).empty());
}

// Salt and IV are drawn anew on each call, so equal texts give different containers. Both still
// decrypt because the container carries its own salt and IV.
TEST(CryptoUtilTest, EachEncryptionHasFreshSaltAndIv) {
    const Bytes plain = ToBytes("同じ中身 same bytes");
    const Bytes a = CryptoUtil::Encrypt(plain, kPassword, 20, {5, 4, 7, 8});
    const Bytes b = CryptoUtil::Encrypt(plain, kPassword, 20, {5, 4, 7, 8});
    EXPECT_NE(a, b);
    EXPECT_EQ(CryptoUtil::Decrypt(a, kPassword, 20, {5, 4, 7, 8}), plain);
    EXPECT_EQ(CryptoUtil::Decrypt(b, kPassword, 20, {5, 4, 7, 8}), plain);
}

// Decrypting in the container's own bytes gives what the copying decryption gives, for
// texts shorter than a block, of whole blocks and longer, with positions exchanged.
TEST(CryptoUtilTest, DecryptingInPlaceGivesThePlainText) {
    const CryptoUtil::SwapList swap = {1, 3, 8, 15};
    // Sizes on both sides of a block edge: 15 bytes fit one block with their padding, while 16
    // need a second block for padding alone.
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        SCOPED_TRACE(size);
        std::string plain(size, 'a');
        for (std::size_t i = 0; i < size; ++i)
            plain[i] = static_cast<char>('a' + i % 26);
        std::string container = ToText(CryptoUtil::Encrypt(plain, kPassword, 20, swap));
        // The copying decryption runs first because the in-place one overwrites the container.
        // Afterwards the string must have shrunk to the text, from 48 bytes to none for the empty
        // case.
        EXPECT_EQ(CryptoUtil::DecryptText(container, kPassword, 20, swap), plain);
        CryptoUtil::DecryptTextInPlace(container, kPassword, 20, swap);
        EXPECT_EQ(container, plain);
    }
}

TEST(CryptoUtilTest, MalformedContainersFailWithAnException) {
    const Bytes good = CryptoUtil::Encrypt(ToBytes("abc"), kPassword, 20, {});
    // The three inputs are one byte short of a header, a header with no ciphertext, and a
    // ciphertext of 15 bytes, which is not a whole block.
    Bytes shortInput(31, 0);
    Bytes headerOnly(good.begin(), good.begin() + 32);
    Bytes ragged(good.begin(), good.end() - 1);
    for (const Bytes* input : {&shortInput, &headerOnly, &ragged}) {
        EXPECT_THROW(CryptoUtil::Decrypt(*input, kPassword, 20, {}), DataException);
        EXPECT_THROW(CryptoUtil::DecryptText(ToText(*input), kPassword, 20, {}), DataException);
        // A fresh copy for each input, since the in-place call may change its argument.
        std::string inPlace = ToText(*input);
        EXPECT_THROW(CryptoUtil::DecryptTextInPlace(inPlace, kPassword, 20, {}), DataException);
    }
    std::string wrongPassword = ToText(good);
    EXPECT_THROW(CryptoUtil::DecryptTextInPlace(wrongPassword, "another", 20, {}), DataException);
    // These two bytes encrypt and decrypt correctly but are not valid UTF-8, so it is the text
    // check that throws.
    EXPECT_THROW(CryptoUtil::DecryptToString(
                     CryptoUtil::Encrypt(Bytes{0xff, 0xfe}, kPassword, 20, {}), kPassword, 20, {}),
                 DataException)
        << "decrypted text must be UTF-8";
}

// Exchanging the same positions twice restores both arrays, so one function serves encryption and
// decryption. Positions run from 0 to 15, and 16 is refused.
TEST(CryptoUtilTest, ExchangeMovesOnlyListedPositions) {
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 16> iv{};
    for (int i = 0; i < 16; ++i) {
        salt[i] = static_cast<std::uint8_t>(i);
        iv[i] = static_cast<std::uint8_t>(100 + i);
    }
    CryptoUtil::ExchangeBytes(salt, iv, {2, 9});
    EXPECT_EQ(salt[2], 102);
    EXPECT_EQ(iv[2], 2);
    EXPECT_EQ(salt[9], 109);
    EXPECT_EQ(salt[3], 3);
    EXPECT_EQ(iv[3], 103);
    CryptoUtil::ExchangeBytes(salt, iv, {2, 9});
    EXPECT_EQ(salt[2], 2);
    EXPECT_EQ(iv[9], 109);
    EXPECT_THROW(CryptoUtil::ExchangeBytes(salt, iv, {16}), DataException);
}

// The two pieces are added unit by unit and the sums written one after another without padding, so
// 162 takes three digits and 12402 takes five. Counting UTF-16 units matters for あ, which is one
// unit but three bytes in UTF-8.
TEST(CryptoSettingsTest, PasswordIsTheDecimalSumOfTheUtf16Units) {
    // 'A' (65) + 'a' (97) = 162; U+3042 (12354) + '0' (48) = 12402.
    EXPECT_EQ(CryptoSettings::BuildPassword("AAAAAAAAAAAAAAAA", "aaaaaaaaaaaaaaaa"),
              "162162162162162162162162162162162162162162162162");
    EXPECT_EQ(CryptoSettings::BuildPassword("あAAAAAAAAAAAAAAA", "0aaaaaaaaaaaaaaa").substr(0, 8),
              "12402162");
}

// Master data and local saves must not share a password or exchange positions.
TEST(CryptoSettingsTest, ShippedSettingsPassTheStartUpCheck) {
    EXPECT_NO_THROW(CryptoSettings::Validate());
    EXPECT_NE(Info::MasterData::Ps(), LocalSaveData::Password());
    EXPECT_NE(Info::MasterData::Sw(), LocalSaveData::SwapPositionList());
}

TEST(CryptoSettingsTest, StartUpCheckRejectsBadPiecesAndPositions) {
    const std::string good = std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json";
    const std::string pieces =
        R"("shared_piece":"QURueonRFRL15Phq","master_data_password_piece":"ebGzWT3nUJcCQfAT",)"
        R"("asset_bundle_password_piece":"sEkmldGGgLSTraPU","asset_bundle_salt_piece":"wI02DL8l3yrLuQwU",)";
    struct Case {
        std::string crypto;
        std::string named;
    };
    // Each case has one flaw and names the setting that the message must mention: a piece that is
    // too short, a position given twice, position 16 beyond the last index 15, and three positions
    // in place of four. The kana piece in the second case is 16 UTF-16 units long, so its length
    // is fine and the repeated position is what fails.
    const Case cases[] = {
        {pieces +
             R"("local_save_password_piece":"short","master_data_swap_positions":[1,2,3,4],"local_save_swap_positions":[1,2,3,4])",
         "local_save_password_piece"},
        {pieces +
             R"("local_save_password_piece":"あいうえおかきくけこさしすせそた","master_data_swap_positions":[1,2,3,3],"local_save_swap_positions":[1,2,3,4])",
         "master_data_swap_positions"},
        {pieces +
             R"("local_save_password_piece":"iPmS84EiQJKhK8mE","master_data_swap_positions":[1,2,3,4],"local_save_swap_positions":[1,2,3,16])",
         "local_save_swap_positions"},
        {pieces +
             R"("local_save_password_piece":"iPmS84EiQJKhK8mE","master_data_swap_positions":[1,2,3],"local_save_swap_positions":[1,2,3,4])",
         "master_data_swap_positions"},
    };
    for (const auto& c : cases) {
        Settings::LoadFromText("{\"crypto\":{" + c.crypto + "}}");
        try {
            CryptoSettings::Validate();
            // Records the failure without leaving the test, so the remaining cases run and the
            // settings are still restored at the end.
            ADD_FAILURE() << c.named;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    // The loop left broken settings in place for the whole process; tests that run later need the
    // real ones.
    Settings::Load(good);
}

}  // namespace
}  // namespace quorbit
