// Fuzz target for loading saved state: any bytes given to a story as its saved state are
// either refused with a StoryException or give a state the story then plays on from (a
// bounded number of lines and choices) without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ink/story.h"

namespace {

// A small shop story with variables, a list, a temporary, a shuffle, choices and RANDOM.
const char* kStory =
    R"ink({"inkVersion":21,"root":[["ev",7,"srnd","pop","/ev","\n",{"->":"shop"},["done",{"#n":"g-0"}],null],"done",{"shop":[["ev",2,"/ev",{"temp=":"price"},"^Shop ","ev",{"CNT?":"shop"},"out","/ev","^. Gold ","ev",{"VAR?":"gold"},"out","/ev","^. ",["ev","visit",3,"seq","/ev","ev","du",0,"==","/ev",{"->":".^.s0","c":true},"ev","du",1,"==","/ev",{"->":".^.s1","c":true},"ev","du",2,"==","/ev",{"->":".^.s2","c":true},"nop",{"s0":["pop","^Hi",{"->":".^.^.23"},null],"s1":["pop","^Hey",{"->":".^.^.23"},null],"s2":["pop","^Yo",{"->":".^.^.23"},null],"#f":5}],"\n","ev","str","^Buy sword","/str","/ev",{"*":".^.c-0","flg":20},"ev","str","^Buy shield","/str","/ev",{"*":".^.c-1","flg":20},"ev","str","^Leave","/str","/ev",{"*":".^.c-2","flg":20},{"c-0":["^ ","\n","ev",{"VAR?":"gold"},{"VAR?":"price"},"-",{"VAR=":"gold","re":true},"/ev","ev",{"VAR?":"inv"},{"VAR?":"sword"},"+",{"VAR=":"inv","re":true},"/ev","^Bought ","ev",{"VAR?":"inv"},"out","/ev","^.","\n",{"->":"shop"},{"#f":5}],"c-1":["^ ","\n","ev",{"VAR?":"gold"},{"VAR?":"price"},1,"+","-",{"VAR=":"gold","re":true},"/ev","ev",{"VAR?":"inv"},{"VAR?":"shield"},"+",{"VAR=":"inv","re":true},"/ev","^Bought ","ev",{"VAR?":"inv"},"out","/ev","^.","\n",{"->":"shop"},{"#f":5}],"c-2":["^ Bye with ","ev",{"VAR?":"inv"},"out","/ev","^, ","ev",{"VAR?":"gold"},"out","/ev","^ gold, roll ","ev",1,100,"rnd","out","/ev","^.","\n","end",{"#f":5}]}],{"#f":1}],"global decl":["ev",5,{"VAR=":"gold"},{"list":{},"origins":["Items"]},{"VAR=":"Items"},{"list":{}},{"VAR=":"inv"},"/ev","end",null]}],"listDefs":{"Items":{"sword":1,"shield":2}}})ink";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::ink;
  Story story{std::string_view(kStory)};
  story.onError = [](const std::string&, ErrorType) {};
  story.maxStepsPerContinue = 20000;
  try {
    story.state().LoadJson(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int turn = 0; turn < 20; ++turn) {
      for (int line = 0; line < 100 && story.canContinue(); ++line) story.Continue();
      auto choices = story.currentChoices();
      if (choices.empty()) break;
      story.ChooseChoiceIndex(turn % static_cast<int>(choices.size()));
    }
    story.state().ToJson();
    // Every other flow loaded with it plays on as well.
    for (const std::string& name : story.aliveFlowNames()) {
      story.SwitchFlow(name);
      if (story.canContinue()) story.Continue();
    }
    story.SwitchToDefaultFlow();
    story.state().ToJson();
  } catch (const StoryException&) {
    // refused with a message: the expected outcome for bad input
  }
  return 0;
}
