// The character shop: browsing with prices, buying with exact prices and refusals, selecting,
// dressing both menu models and the runner, the sword, the back key and the host calls.

#include "MetaFixture.h"
#include "platform/Input.h"

namespace {

using meta_test::MetaFixture;

// The helpers press the shop's buttons by calling its public methods and then run one frame, so
// the checks see the shop after its own update.
class ShopMenuTest : public MetaFixture {
protected:
    void Open() {
        shop->isMenuOn();
        Step(1);
    }
    // All presses fall in the same frame: the shop moves `times` places and is drawn only at the
    // last one. From character 2, Right(6) lands on character 8.
    void Right(int times = 1) {
        for (int i = 0; i < times; ++i)
            shop->rRow();
        Step(1);
    }
    bool Shown(engine::GameObject* o) const { return o->activeSelf(); }
};

TEST_F(ShopMenuTest, FreshInstallOpensOnCharacterOneSelectedAndBrowsesPricesWithinBounds) {
    Visit();
    EXPECT_EQ(SkinOn(shop->PlayerMesh), "skin1");
    EXPECT_EQ(SkinOn(shop->PlayerMeshMenu), "skin1");
    Open();
    EXPECT_TRUE(Shown(shop->selectBtn));
    EXPECT_FALSE(Shown(shop->buyBtn));
    EXPECT_EQ(shop->selectButtonText->text, "Selected");
    EXPECT_EQ(shop->SkinName->text, "");

    shop->lRow(); // past the first: stays on character 1
    Step(1);
    // numb counts from 0, so 0 is character 1 and 14 is character 15.
    EXPECT_EQ(shop->numb, 0);
    // Prices start at character 2, because character 1 is owned from the first launch. Character n
    // is at index n - 2: character 8 reads prices[6], "100 000".
    const char* prices[] = {"10 000",  "25 000",  "35 000",  "50 000",  "70 000",  "90 000",  "100 000",
                            "115 000", "125 000", "135 000", "150 000", "199 000", "199 000", "199 000"};
    for (int n = 2; n <= 15; ++n) {
        Right();
        EXPECT_EQ(shop->price->text, prices[n - 2]) << n;
        EXPECT_TRUE(Shown(shop->buyBtn));
        EXPECT_FALSE(Shown(shop->selectBtn));
        EXPECT_EQ(SkinOn(shop->PlayerMesh), "skin" + std::to_string(n));
        EXPECT_EQ(Shown(shop->krukMenu), n == 8) << n;
        EXPECT_EQ(Shown(shop->spectMenu), n == 9) << n;
        EXPECT_EQ(Shown(shop->hair), n == 13 || n == 15) << n;
    }
    // The loop ended on character 15, so each of these three presses has to leave numb at 14.
    Right(3); // past the last: stays on character 15
    EXPECT_EQ(shop->numb, 14);
    EXPECT_EQ(SkinOn(shop->PlayerMeshMenu), "skin1"); // browsing leaves the second model alone
}

TEST_F(ShopMenuTest, BuyingTakesTheExactPriceAndRefusesWhenCoinsAreShort) {
    Visit();
    Open();
    Right();
    // One coin short of character 2's price of 10 000: neither the coins nor the ownership flag
    // may change.
    Set("Coins", 9999);
    shop->BuyButton();
    Step(1);
    EXPECT_EQ(Get("Coins"), 9999);
    EXPECT_EQ(Get("Character2"), 0);
    EXPECT_TRUE(Shown(shop->buyBtn)); // still offered

    // Exactly the price is enough, and the purchase leaves 0 coins.
    Set("Coins", 10000);
    shop->BuyButton();
    Step(1);
    EXPECT_EQ(Get("Coins"), 0);
    EXPECT_EQ(Get("Character2"), 1);
    EXPECT_FALSE(Shown(shop->buyBtn));
    EXPECT_TRUE(Shown(shop->selectBtn));
    EXPECT_EQ(shop->selectButtonText->text, "Select");

    // Character 8 with 150000 coins leaves 50000; "Select" until it is selected.
    Right(6);
    // Six steps from character 2 lead to character 8, priced at 100 000, so 150000 - 100000 =
    // 50000 remain.
    Set("Coins", 150000);
    shop->BuyButton();
    Step(1);
    EXPECT_EQ(Get("Coins"), 50000);
    EXPECT_EQ(shop->selectButtonText->text, "Select");
    // Buying alone does not select: "Player" becomes 8 only through this press.
    shop->SelectButton();
    Step(1);
    EXPECT_EQ(Get("Player"), 8);
    EXPECT_EQ(shop->selectButtonText->text, "Selected");
    shop->isMenuOff();
    EXPECT_EQ(SkinOn(shop->PlayerMeshMenu), "skin8");
    EXPECT_TRUE(Shown(shop->kruk) && Shown(shop->cap) && Shown(shop->krukMenu) && Shown(shop->capMenu));
    EXPECT_EQ(SkinOn(shop->kruk), "skin8");
    EXPECT_FALSE(Shown(shop->spectate));

    // A buy pressed with the arrow in the same frame acts on a real character.
    Open();
    // No frame runs between the presses and the purchase, so the bound has to hold inside rRow
    // itself. From the selected character 8 (numb 7), eight presses would give 15, but numb must
    // stop at 14. Character 15 then costs 199 000.
    Set("Coins", 1000000);
    shop->rRow();
    shop->rRow();
    shop->rRow();
    shop->rRow();
    shop->rRow();
    shop->rRow();
    shop->rRow();
    shop->rRow();
    shop->BuyButton();
    EXPECT_EQ(shop->numb, 14);
    EXPECT_EQ(Get("Character15"), 1);
    EXPECT_EQ(Get("Coins"), 1000000 - 199000);
}

TEST_F(ShopMenuTest, SelectedCharacterDressesBothMenuModelsAndTheRunner) {
    Visit();
    // Ownership is written directly, to reach SelectButton without a purchase. It comes after
    // Visit because the first launch stores 0 for characters 2 to 15.
    Set("Character13", 1);
    Open();
    Right(12);
    shop->SelectButton();
    shop->isMenuOff();
    EXPECT_EQ(SkinOn(shop->PlayerMesh), "skin13");
    EXPECT_EQ(SkinOn(shop->PlayerMeshMenu), "skin13");
    EXPECT_TRUE(Shown(shop->hair));
    EXPECT_EQ(SkinOn(shop->hair), "skin13");
    EXPECT_NE(SkinOn(shop->sword), "skin13"); // the sword keeps its own look
    // Loading the run scene points `shop` at a new ShopMenu that has no menu model, so from here
    // on only PlayerMesh and its accessories may be checked.
    Run();
    EXPECT_EQ(SkinOn(shop->PlayerMesh), "skin13");
    EXPECT_TRUE(Shown(shop->hair));
    EXPECT_FALSE(Shown(shop->kruk));

    // Character 14 was never bought here: the runner is dressed by "Player" alone, without a look
    // at ownership.
    Set("Player", 14);
    Run();
    EXPECT_EQ(SkinOn(shop->PlayerMesh), "skin14");
    EXPECT_FALSE(Shown(shop->hair) || Shown(shop->kruk) || Shown(shop->cap) || Shown(shop->spectate));

    // "Player" 0: character 1's skin, and no character reads "Selected".
    Set("Player", 0);
    Visit();
    EXPECT_EQ(SkinOn(shop->PlayerMeshMenu), "skin1");
    Open();
    EXPECT_EQ(shop->selectButtonText->text, "Select");
}

TEST_F(ShopMenuTest, SwordShowsFromOneHundredSwordsInBothScenes) {
    Set("Swords", 99);
    Visit();
    EXPECT_FALSE(Shown(shop->sword));
    Run();
    EXPECT_FALSE(Shown(shop->sword));
    Set("Swords", 100);
    // Another character is selected too, so the sword is seen to follow the count and not the
    // character.
    Set("Player", 5);
    Visit();
    EXPECT_TRUE(Shown(shop->sword));
    Run();
    EXPECT_TRUE(Shown(shop->sword));
}

TEST_F(ShopMenuTest, BackKeyAppliesTheSelectionAndHostCallsComeInOrder) {
    Visit();
    Set("Character3", 1);
    Open();
    Right(2);
    shop->SelectButton();
    Step(1);
    // Selecting only stores the choice; the second model keeps the old skin until the menu is
    // left.
    EXPECT_EQ(SkinOn(shop->PlayerMeshMenu), "skin1");
    // The key is held for one direct Update call and released at once, so that no later frame sees
    // Escape.
    engine::Input::state().keysHeld = {engine::KeyCode::Escape};
    shop->Update();
    engine::Input::state().keysHeld.clear();
    EXPECT_EQ(SkinOn(shop->PlayerMeshMenu), "skin3");

    Visit();
    // The host has recorded calls since the test began. Taking the count after the visit limits
    // the comparison to the four presses below.
    auto before = host.calls().size();
    shop->isMenuOn();
    shop->rRow();
    shop->rRow();
    shop->isMenuOff();
    std::vector<std::string> names;
    for (auto i = before; i < host.calls().size(); ++i)
        names.push_back(host.calls()[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"ADShowNative", "ADShowPop", "ADShowPop", "ADShowTable"}));
    // Unlike the list above, the log covers the whole test: one call from Open and one from the
    // second isMenuOn.
    EXPECT_EQ(log.Count("ADShowNative"), 2); // the host calls are logged too
}

} // namespace
