// What the lobby and the money bar ask of features that sit elsewhere or come later: the purchase
// offer of the subscription, the cash-out's three-day track and red spots, and the statistics of
// the PayPal home page. Each feature installs its answer when it starts; an answer nobody
// installed reads false (and the statistics call does nothing). The table belongs to the engine.
#pragma once

#include <functional>

namespace pelorim {

struct LobbyFeatureQueries {
    // The subscription may be offered (purchases, with the open-day and PayPal-value limits).
    std::function<bool()> isPurchaseOfferAllowed;
    // The three-day PayPal track is over, so the large cards are shown instead.
    std::function<bool()> isDayTrackClosed;
    // The cash-out order history has news.
    std::function<bool()> hasOrderRecordSpot;
    // The large-card and fast-card cash-outs have news.
    std::function<bool()> hasLargeRedSpot;
    std::function<bool()> hasIAPExchangeRedSpot;
    // The statistics event of the PayPal home page.
    std::function<void()> logPayPalHomepage;

    static LobbyFeatureQueries& Current();

    static bool Ask(const std::function<bool()>& query) { return query && query(); }
};

}  // namespace pelorim
