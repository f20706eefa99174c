#pragma once
// A main window over a chat client that has not connected: the settings in a temporary folder, a
// log that keeps nothing, no network adapters or host names, message boxes that show nothing.
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "client/fakes/null_windows.h"
#include "storage/user_config.h"
#include "ui/main_window/main_gui.h"
#include "ui/qt_event_loop.h"
#include "ui/ui_look.h"

namespace test {

class MainGuiHarness {
  protected:
    MainGuiHarness() {
        chat::ui::ensureUiResources();
        config = std::make_unique<chat::UserConfig>(folder.path().toStdString(), fonts);
        chat::ChatClientOptions options;
        options.openLog = [] { return std::make_unique<DiscardingLog>(); };
        client = std::make_unique<chat::ChatClient>(*config, messages, adapters, resolver,
                                                    std::move(options));
        chat::MainGUI::Launch launch;
        launch.args.account = "tester";
        launch.args.password = std::string(32, 'a');
        launch.programFolder = folder.path().toStdString();
        window = std::make_unique<chat::MainGUI>(*client, loop, std::move(launch));
    }

    class DiscardingLog : public tekna::Logger {
      public:
        void write(const std::string&) override {}
    };

    QTemporaryDir folder;
    fakes::FakeFonts fonts;
    fakes::NullMessageBoxes messages;
    fakes::NoAdapters adapters;
    fakes::NoHostNames resolver;
    std::shared_ptr<chat::QtEventLoop> loop = std::make_shared<chat::QtEventLoop>();
    std::unique_ptr<chat::UserConfig> config;
    std::unique_ptr<chat::ChatClient> client;
    std::unique_ptr<chat::MainGUI> window;
};

}  // namespace test
