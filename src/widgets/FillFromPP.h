#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Shows a saved level as an image's fill amount or as one of a list of texts.
// `textIds` (table ids) make the text list from the localisation table: without autoTranslate
// one id per value; with it the ids of the texts for 0 and 1, laid out as the list expects.
class FillFromPP : public hd::Component {
public:
    bool isText = false;
    float nullValue = 0;
    std::vector<float> values;
    std::string nullTextValue = "null";
    std::vector<std::string> textValues;
    std::vector<std::string> textIds;
    std::string keyPP;
    bool autoTranslate = true;
    int valuePP = 0;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<FillFromPP>& b);

private:
    void TextsFromTable();
    std::string builtFor_;
};

}  // namespace game
