// SPDX-License-Identifier: MIT
#include "host/linux/updates/update_feed.h"

#include "host/linux/updates/update_configuration.h"
#include "tests/host/updates/maintainer.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora {
namespace {

using test::Document;
using test::Maintainer;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct Change {
    std::string from;
    std::string to;
};

TEST(UpdateFeed, isReadInFullOrNotAtAll) {
    const Maintainer maintainer;
    const std::string good =
        test::json({.more = R"("minimumVersion": "1.0", "later": [1], )"}, maintainer);
    const auto feed = parseUpdateFeed(good);
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->serial, 7);
    EXPECT_EQ(feed->version.text(), "1.2.0");
    EXPECT_EQ(feed->minimumVersion->text(), "1.0");
    EXPECT_EQ(feed->notes, "What <b>is</b> new");
    ASSERT_EQ(feed->packages.size(), 1U);
    EXPECT_EQ(feed->packages[0].size, 11);
    EXPECT_EQ(feed->packages[0].sha256, test::sha256("the package"));

    const Change changes[]{
        {R"("format": 1)", R"("format": 2)"},
        {R"("format": 1)", R"("format": "1")"},
        {R"("serial": 7)", R"("serial": -7)"},
        {R"("serial": 7)", R"("serial": 7.5)"},
        {R"("serial": 7)", R"("serial": 9007199254740992)"},
        {R"("serial": 7)", R"("serial": 1e300)"},
        {R"("serial": 7, )", ""},
        {"2999-01-01T00:00:00Z", "2999-01-01T00:00:00"},
        {"2999-01-01T00:00:00Z", "2999-13-01T00:00:00Z"},
        {"2999-01-01T00:00:00Z", "never"},
        {R"("version": "1.2.0")", R"("version": "../../1")"},
        {R"("minimumVersion": "1.0")", R"("minimumVersion": 1)"},
        {R"("notes": "What)", R"("notes": "\ud800)" + std::string(17'000, 'x')},
        {R"("packages": [)", R"("packages": {}, "p": [)"},
        {R"("packages": [)", R"("packages": [[], )"},
        {R"("amd64")", R"("amd64/../..")"},
        {R"("amd64")", R"("")"},
        {"https://127", "http://127"},
        {"https://127", "file://127"},
        {"https://127", "https://user:word@127"},
        {"https://127.0.0.1/", "https:///"},
        {"https://127.0.0.1/", "kelvora/"},
        {R"("size": 11)", R"("size": 0)"},
        {R"("size": 11)", R"("size": 536870913)"},
        {R"("sha256": ")", R"("sha256": "00)"},
        {R"("signature": ")", R"("signature": "AA)"},
        {R"("signature": ")", R"("signature": " )"},
        {"]}", "]"},
        {"]}", "]}{}"},
        {"{", "[{"},
        {"{", std::string(60'000, '[')},
        {"{", R"({"a": )" + std::string(30'000, '[') + std::string(30'000, ']') + ", "},
        {"What", std::string("\xff\xfe", 2)},
        {"{", "{" + std::string(maximumFeedSize, ' ')},
    };
    for (const Change& change : changes)
        EXPECT_FALSE(parseUpdateFeed(replaced(good, change.from, change.to)))
            << change.from << " -> " << change.to.substr(0, 80);
    for (const std::string_view text : {"", "null", "\0\0\0\0", "{}"})
        EXPECT_FALSE(parseUpdateFeed(text)) << text;
}

TEST(UpdateFeed, isOpenedOnlyUnderItsOwnSignature) {
    const Maintainer maintainer;
    const Maintainer stranger;
    const std::string document = test::json({}, maintainer);
    const std::string good = maintainer.feed(document);
    const auto open = [&](const std::string& bytes) {
        return openUpdateFeed(bytes, maintainer.publicKey());
    };
    ASSERT_TRUE(std::holds_alternative<UpdateFeed>(open(good)));

    const std::string lineOfAnother = "kelvora-updates 1 " + maintainer.sign(document) + "\n";
    const struct {
        const char* name;
        std::string bytes;
        UpdateNotice notice;
    } cases[]{
        {"another key", stranger.feed(document), UpdateNotice::forged},
        {"a byte changed", replaced(good, "1.2.0", "1.3.0"), UpdateNotice::forged},
        {"a byte more", good + "\n", UpdateNotice::forged},
        {"cut off", good.substr(0, good.size() - 1), UpdateNotice::forged},
        {"no signature", document, UpdateNotice::forged},
        {"only the signature", good.substr(0, good.find('\n')), UpdateNotice::forged},
        {"signed for another purpose", lineOfAnother + document, UpdateNotice::forged},
        {"another line end", replaced(good, "\n", "\r\n"), UpdateNotice::forged},
        {"a later version of the format", replaced(good, "updates 1", "updates 2"),
         UpdateNotice::forged},
        {"signed nonsense", maintainer.feed("{"), UpdateNotice::malformed},
        {"too long", good + std::string(maximumFeedSize, ' '), UpdateNotice::oversized},
        {"nothing", "", UpdateNotice::forged},
    };
    for (const auto& row : cases) {
        const auto opened = open(row.bytes);
        const auto* notice = std::get_if<UpdateNotice>(&opened);
        EXPECT_TRUE(notice && *notice == row.notice) << row.name;
    }
}

TEST(UpdateConfiguration, isWholeOrNone) {
    const std::string key = encodeBase64(Maintainer().publicKey());
    const std::string good =
        R"({"feed": "https://example.org/feed", "publicKey": ")" + key + R"(", "interval": 7200})";
    const auto intervalOf = [&](const std::string& number) {
        const auto configuration = parseUpdateConfiguration(replaced(good, "7200", number));
        return configuration ? configuration->interval.count() : -1;
    };
    EXPECT_EQ(intervalOf("7200"), 7200);
    EXPECT_EQ(intervalOf("1"), 3600);
    EXPECT_EQ(intervalOf("9007199254740991"), 30 * 86400);
    EXPECT_EQ(parseUpdateConfiguration(replaced(good, "interval", "other"))->interval.count(),
              86400);
    const Change changes[]{
        {"7200", R"("7200")"},
        {"7200", "-1"},
        {"https", "http"},
        {"https://example.org", "x"},
        {R"("feed")", R"("f")"},
        {key, key.substr(4)},
        {key, key + "AAAA"},
        {key, ""},
        {R"("publicKey")", R"("p")"},
        {"}", ""},
    };
    for (const Change& change : changes)
        EXPECT_FALSE(parseUpdateConfiguration(replaced(good, change.from, change.to)))
            << change.from << " -> " << change.to;
}

} // namespace
} // namespace kelvora
