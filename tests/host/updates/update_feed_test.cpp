// SPDX-License-Identifier: MIT
#include "host/linux/updates/update_feed.h"

#include "host/linux/updates/update_configuration.h"
#include "host/linux/updates/update_version.h"
#include "tests/host/updates/maintainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora {
namespace {

using test::Maintainer;
using Change = std::pair<const char*, std::string>;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(UpdateFeed, IsReadInFullOrNotAtAll) {
    const std::string good =
        test::json({.more = R"("minimumVersion": "1.0", "later": [1], )"}, Maintainer());
    const auto feed = parseUpdateFeed(good);
    ASSERT_TRUE(feed && feed->packages.size() == 1U);
    EXPECT_EQ(feed->serial, 7);
    EXPECT_EQ(feed->version.text(), "1.2.0");
    EXPECT_EQ(feed->minimumVersion->text(), "1.0");
    EXPECT_EQ(feed->packages[0].size, 11);
    EXPECT_EQ(feed->packages[0].sha256, test::sha256("the package"));
    const Change changes[]{
        {R"("format": 1)", R"("format": 2)"},
        {R"("serial": 7)", R"("serial": -7)"},
        {R"("serial": 7, )", ""},
        {"01T00:00:00Z", "01T00:00:00"},
        {"01T00:00:00Z", "01T24:00:00Z"},
        {"01T00:00:00Z", "01T00:00.00Z"},
        {R"("version": "1.2.0")", R"("version": "../../1")"},
        {R"("notes": "What)", R"("notes": ")" + std::string(17'000, 'x')},
        {R"("amd64")", R"("amd64/../..")"},
        {"https://127", "http://127"},
        {"https://127", "https://user:word@127"},
        {R"("size": 11)", R"("size": 0)"},
        {R"("sha256": ")", R"("sha256": "00)"},
        {R"("signature": ")", R"("signature": "AA)"},
        {"]}", "]}{}"},
        {"{", std::string(60'000, '[')},
        {"{", "{" + std::string(maximumFeedSize, ' ')},
    };
    for (const auto& [from, to] : changes)
        EXPECT_FALSE(parseUpdateFeed(replaced(good, from, to))) << from << to.substr(0, 80);
}

TEST(UpdateFeed, IsOpenedOnlyUnderItsOwnSignature) {
    const Maintainer maintainer;
    const std::string document = test::json({}, maintainer);
    const std::string good = maintainer.feed(document);
    const std::string signedAsAnother = "kelvora-updates 1 " + maintainer.sign(document) + "\n";
    const std::pair<std::string, std::optional<UpdateNotice>> cases[]{
        {good, std::nullopt},
        {Maintainer().feed(document), UpdateNotice::forged},
        {replaced(good, "1.2.0", "1.3.0"), UpdateNotice::forged},
        {good + "\n", UpdateNotice::forged},
        {document, UpdateNotice::forged},
        {signedAsAnother + document, UpdateNotice::forged},
        {replaced(good, "updates 1", "updates 2"), UpdateNotice::forged},
        {maintainer.feed("{"), UpdateNotice::malformed},
        {good + std::string(maximumFeedSize, ' '), UpdateNotice::oversized},
    };
    for (const auto& [bytes, expected] : cases) {
        const auto opened = openUpdateFeed(bytes, maintainer.publicKey());
        const auto* notice = std::get_if<UpdateNotice>(&opened);
        EXPECT_EQ(notice ? std::optional(*notice) : std::nullopt, expected) << bytes.substr(0, 300);
    }
}

TEST(UpdateConfiguration, IsWholeOrNone) {
    const std::string key = encodeBase64(Maintainer().publicKey());
    const std::string good =
        R"({"feed": "https://example.org/feed", "publicKey": ")" + key + R"(", "interval": 1})";
    EXPECT_EQ(parseUpdateConfiguration(good)->interval, std::chrono::hours(1));
    for (const auto& [from, to] : {Change{": 1}", ": -1}"},
                                   {"https", "http"},
                                   {"\"feed", "\"f"},
                                   {"\", \"interval", "AAAA\", \"interval"}})
        EXPECT_FALSE(parseUpdateConfiguration(replaced(good, from, to))) << from << to;
}

TEST(UpdateVersion, SortsAsDpkgDoes) {
    const std::vector<std::string> ordered{
        // from the oldest to the newest
        "1.0~~", "1.0~beta2", "1.0~beta10", "1.0",  "1.0-1~bpo12+1",          "1.0-1", "1.0a",
        "1.0+1", "1.0.1",     "1.2",        "1.10", "1.18446744073709551616", "1:0.1"};
    for (std::size_t left = 0; left < ordered.size(); ++left)
        for (std::size_t right = 0; right < ordered.size(); ++right)
            EXPECT_TRUE((*UpdateVersion::parse(ordered[left]) <=>
                         *UpdateVersion::parse(ordered[right])) == (left <=> right))
                << ordered[left] << " " << ordered[right];
    EXPECT_TRUE(*UpdateVersion::parse("1.0") == *UpdateVersion::parse("0:01.00-0"));
    for (const std::string text : {"", "v1.0", "1.0-", "1/../../x", ":1", "1.0\n", "1.é"})
        EXPECT_FALSE(UpdateVersion::parse(text)) << text;
    EXPECT_FALSE(UpdateVersion::parse(std::string(65, '1')));
}

} // namespace
} // namespace kelvora
