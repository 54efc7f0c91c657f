# The store's screens as a player finds them from the menu: the offers button opens the pack
# offer, where an item is bought; MORE OFFERS opens the purchase panel on its no-ads page; the
# desktop store asks before buying, and restore answers with its popup. Screenshots are taken in a
# window and skipped headless.
wait-for MainPanel
tap claimBtn   # the first day's gift
wait-for MainPanel
wait 2
screenshot menu_offers.png
tap offersBtn
wait-for IAPPopup
wait 1.5
expect-text BUILDER PACKS
expect-text BOTH, SAVE 25%
screenshot pack_offer.png
tap buyItem1Btn
wait-for StoreConfirmPopup   # the store's question goes over the offer, which steps aside
expect-text Demolition Crew
tap buyBtn
wait-for IAPPopup            # and comes back with the item bought
wait 1.5
expect-text PURCHASED
screenshot pack_bought.png
tap moreOffersBtn
wait-for IAPPanel
wait 1
expect-text NO MORE ADS
expect-text 4.99
screenshot purchase_panel.png
tap buyNoAdsBtn
wait-for StoreConfirmPopup
wait 1
expect-text No Ads
screenshot purchase_confirm.png
tap cancelBtn   # nothing is bought
wait-for IAPPanel
tap restoreBtn
wait-for RestorePurchasePopup
wait 1
screenshot restore_result.png
tap okBtn
wait-for IAPPanel
tap closeBtn
wait-for MainPanel
