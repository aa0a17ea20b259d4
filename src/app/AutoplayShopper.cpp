#include "app/AutoplayShopper.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

#include "core/Names.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

namespace {
// A shop visit that keeps pressing without the balance going down has misread something.
constexpr int kMaxPressesPerVisit = 40;

// The whole number in a text ("Cosmilite: 1250" -> 1250), or -1.
int NumberIn(std::string_view s) {
    long long v = -1;
    for (char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            v = (v < 0 ? 0 : v * 10) + (c - '0');
        else if (v >= 0)
            break;
        if (v > INT_MAX) return -1;
    }
    return static_cast<int>(v);
}
}  // namespace

AutoplayShopper::AutoplayShopper(hd::World& world, bool buying) : world_(world), buying_(buying) {
    words_.reserve(32);
    logLine_.reserve(128);
    labels_.reserve(256);  // more than the menu's labels: a look in play does not grow them
    seen_.reserve(256);
}

const AutoplayShopper::Words& AutoplayShopper::WordsOf(const char* id) const {
    // Ids are literals: known by their address, once met under it.
    for (const Words& w : words_)
        if (w.at == id) return w;
    for (const Words& w : words_)
        if (w.id == id) {
            Words alias = w;
            alias.at = id;
            return words_.emplace_back(std::move(alias));
        }
    return words_.emplace_back(Words{id, id, Text(world_, id, "en"), Text(world_, id, "ru")});
}

bool AutoplayShopper::Says(const std::string& text, const char* id) const {
    const Words& w = WordsOf(id);
    return text == w.en || text == w.ru;
}

void AutoplayShopper::Look() {
    hd::GameObject* camera = world_.FindWithTag(hd::tags::kMainCamera);
    const uint64_t scene = camera ? camera->CreationIndex() : 0;
    if (scene != scene_ || ++age_ >= 20) {
        // As a walk of every object would find them: an object gets its components when it is
        // made, so only those made since the last look are asked, and the gone are dropped.
        const auto& objects = world_.Objects();
        size_t from = 0;
        if (scene != scene_) {
            labels_.clear();
        } else {
            labels_.erase(
                std::remove_if(labels_.begin(), labels_.end(), [](const hd::Ref<hd::Text>& r) { return !r; }),
                labels_.end());
            from = objects.size();
            while (from > 0 && objects[from - 1]->CreationIndex() > labelsUpTo_) --from;
        }
        for (size_t i = from; i < objects.size(); ++i)
            if (auto* t = objects[i]->GetComponent<hd::Text>();
                t && objects[i]->GetComponent<hd::RectTransform>())
                labels_.emplace_back(t);
        if (!objects.empty()) labelsUpTo_ = std::max(labelsUpTo_, objects.back()->CreationIndex());
        scene_ = scene;
        age_ = 0;
    }
    seen_.clear();
    for (const auto& ref : labels_) {
        const hd::Text* t = ref.Get();
        if (!t || !t->IsActiveAndEnabled() || t->text.empty()) continue;
        seen_.push_back({&t->Owner(), t});
    }
}

// Where a label is drawn is worked out only for the words looked for: most are of no interest.
bool AutoplayShopper::InView(const Seen& s) const {
    if (s.view == Seen::View::Unknown) {
        hd::Canvas* canvas = hd::Canvas::Of(*s.obj);
        s.view = Seen::View::Hidden;
        if (canvas && canvas->IsActiveAndEnabled()) {
            const hd::Vec2 screen = world_.ScreenSize();
            const hd::Vec2 c = s.obj->GetComponent<hd::RectTransform>()->ScreenRect().Center();
            if (!(c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y)) {
                s.centre = c;
                s.view = Seen::View::Shown;
            }
        }
    }
    return s.view == Seen::View::Shown;
}

const AutoplayShopper::Seen* AutoplayShopper::Control(const char* id) const {
    const Words& w = WordsOf(id);
    for (const Seen& s : seen_) {
        const std::string& text = s.label->text;
        if ((text != w.en && text != w.ru) || !InView(s)) continue;
        // The words belong to the control they sit on, or are the control; it must take the press.
        hd::GameObject* top =
            world_.Events().TopmostHandler(s.centre, hd::kHandlesClick | hd::kHandlesPointerDown);
        if (top && (top == s.obj || top == s.obj->transform.Parent())) return &s;
    }
    return nullptr;
}

int AutoplayShopper::Balance(const char* id) const {
    const Words& w = WordsOf(id);
    const std::string &en = w.en, &ru = w.ru;
    for (const Seen& s : seen_) {
        const std::string& t = s.label->text;
        if ((t.rfind(en, 0) == 0 || t.rfind(ru, 0) == 0) && InView(s))
            return NumberIn(std::string_view(t).substr(t.rfind(en, 0) == 0 ? en.size() : ru.size()));
    }
    return -1;
}

bool AutoplayShopper::Settle(const hd::GameObject* obj, hd::Vec2 c, hd::Vec2& centre) {
    const bool resting =
        candidateSeen_ && candidate_ == obj->CreationIndex() && (candidatePos_ - c).Length() < 0.5f;
    candidateSeen_ = !resting;
    candidate_ = obj->CreationIndex();
    candidatePos_ = c;
    if (resting) centre = c;
    return resting;
}

bool AutoplayShopper::PickPurchase(hd::Vec2& centre) {
    const int cosmilite = Balance("menu.cosmilite");
    const int positronium = Balance("menu.positronium");
    const Seen* best = nullptr;
    hd::Vec2 bestAt{};
    for (const Seen& s : seen_) {
        // A caption "buy" or "upgrade" sits on the button that shows the price.
        if ((!Says(s.label->text, "shop.buy") && !Says(s.label->text, "shop.upgrade")) || !InView(s))
            continue;
        hd::GameObject* button = s.obj->transform.Parent();
        if (!button) continue;
        auto* priceLabel = button->GetComponent<hd::Text>();
        if (!priceLabel) continue;
        const int price = NumberIn(priceLabel->text);
        if (price < 0) continue;
        bool positron = false;
        for (hd::GameObject* ch : button->transform.Children())
            if (auto* img = ch->GetComponent<hd::Image>(); img && ch->ActiveInHierarchy())
                positron = positron || img->sprite.find("positronium") != std::string::npos;
        const int balance = positron ? positronium : cosmilite;
        if (balance < 0 || price > balance) continue;
        const hd::Vec2 at = button->GetComponent<hd::RectTransform>()->ScreenRect().Center();
        if (world_.Events().TopmostHandler(at, hd::kHandlesPointerDown) != button) continue;
        if (!best || at.y < bestAt.y) {
            best = &s;
            bestAt = at;
        }
    }
    if (!best) return false;
    // Into kept room: a purchase is a frame of play like any other.
    logLine_.assign("autoplay: buys ");
    logLine_ += best->obj->transform.Parent()->Name();
    logLine_ += " for ";
    logLine_ += best->obj->transform.Parent()->GetComponent<hd::Text>()->text;
    world_.Log(logLine_);
    centre = bestAt;  // the shop does not move: no need to wait for it to settle
    return true;
}

bool AutoplayShopper::Choose(hd::Vec2& centre) {
    Look();
    if (std::none_of(seen_.begin(), seen_.end(), [this](const Seen& s) { return InView(s); })) return false;
    // The victory panel: back to the menu to spend what was won.
    if (Control("hud.nextLevel")) {
        wonSinceShop_ = true;
        if (!buying_) return false;
        if (const Seen* menu = Control("hud.menu")) return Settle(menu->obj, menu->centre, centre);
        return false;
    }
    if (const Seen* shop = Control("menu.shop")) {  // the main panel
        pressesInShop_ = 0;
        if (buying_ && wonSinceShop_) return Settle(shop->obj, shop->centre, centre);
        if (const Seen* play = Control("menu.play")) return Settle(play->obj, play->centre, centre);
        return false;
    }
    if (const Seen* start = Control("brief.start")) return Settle(start->obj, start->centre, centre);
    const bool inShop = Control("shop.buy") || Control("shop.upgrade") || Control("shop.max");
    if (inShop && buying_ && pressesInShop_ < kMaxPressesPerVisit && PickPurchase(centre)) {
        ++pressesInShop_;
        ++purchases_;
        return true;
    }
    if (inShop) wonSinceShop_ = false;
    // The shop with nothing more to buy, or another panel: back.
    if (const Seen* back = Control("menu.back")) return Settle(back->obj, back->centre, centre);
    return false;
}

}  // namespace game
