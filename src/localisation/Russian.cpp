#include "localisation/Russian.h"

#include "localisation/LanguageSet.h"

namespace korvalo {
namespace {

constexpr LanguageSet kRussian{
    .texts = {{
        {&LS::startSP_ButtonText, "1  ИГРОК"},
        {&LS::startMP_ButtonText, "2  ИГРОКА"},
        {&LS::exitButtonText, "Выход"},
        {&LS::teamNameEmptyMessage, "Введите имя команды и\nнажмите Подтвердить"},
        {&LS::teamnamebox, "имя команды"},
        {&LS::teamNameFull, "Имя заполнено: 16 символов"},
        {&LS::namebox0, "Введите имя 1-го игрока"},
        {&LS::namebox1, "Введите имя 2-го игрока"},
        {&LS::minute, " мин."},
        {&LS::confirm, "ПОДТВЕРДИТЬ"},
        {&LS::back, "Назад"},
        {&LS::continuegame, "ПРОДОЛЖИТЬ"},
        {&LS::mainmenu, "Главное Меню"},
        {&LS::mpLockMessage, "Чтобы разблокировать 'Игру для двоих',\nЗавершите 'Одиночную игру'"},
        {&LS::mpUNLOCKED_Message, "'Игру для двоих' разблокирована"},
        {&LS::player, "Игрок "},
        {&LS::loadingText, "Загружается . . ."},
        {&LS::emailSubjectText, "Об игре Korvalo 2"},
        {&LS::yes, "ДА"},
        {&LS::no, "НЕТ"},
        {&LS::next, "СЛЕДУЮЩИЙ"},
        {&LS::replayMatch, "ИГРАТЬ СНОВА"},
        {&LS::chooseLevel, "ВЫБРАТЬ УРОВЕНЬ"},
        {&LS::nextLevel, "СЛЕДУЮЩИЙ УРОВЕНЬ"},
        {&LS::exitconfirm, "Покинуть Игру?"},
        {&LS::restartconfirm, "Начать Игру Снова?"},
        {&LS::mmenuconfirm, "Выйти в\n Главное Меню?"},
        {&LS::resetConfirm, "Сбросить прогресс?"},
        {&LS::goldenBoard, "Золотой Гол"},
        {&LS::gameEndedBoard, "Матч\nЗавершился"},
        {&LS::optionToggleText, "Показать\nпри запуске"},
        {&LS::menuButton, "МЕНЮ"},
        {&LS::rateInstruction, "Чтобы написать отзыв,\nспуститесь немного вниз"},
        {&LS::timeScaleText, "Масштаб времени:  "},
        {&LS::rateButtonText, "СКАЗАТЬ\nАВТОРУ\n<size=45>СПАСИБО</size>"},
        {&LS::emailButtonText, "<size=34>СООБЩИТЬ</size>\n<size=38>ОБ ОШИБКЕ</size>"},
        {&LS::linkFailed, "Не удалось открыть ссылку"},
        {&LS::screenIdleWarning,
         "В этом режиме экран не будет выключатся.\nПри длительном использовании батарея может разряжаться."},
        {&LS::shareText, "Скачать\nKorvalo 2\nиз Google Play:\n"},
        {&LS::goalText, "ГОЛ ! ! !"},
        {&LS::devModeEnabled, "Включен режим Разработчика"},
        {&LS::unlocked, "Следующий уровень Разблокирован"},
        {&LS::aboutGame,
         "Короткая инструкция:\n* Каждая победа открывает следующий закрытый уровень.\n* После открытия "
         "последнего уровня, открывается Игра для двоих.\n* Если игра понравится, можете оценить игру 5 "
         "звездами на Google Play"},
        {&LS::devDesign, "Разработка, дизайн и все остальное:"},
        {&LS::thanks,
         "Спасибо всем, кто тестировал игру, за идеи и поддержку, благодаря которым она стала интереснее."},
    }},
    .teamNames = {" Дворовая Команда ", " Пинбол-ФК ", " Праздник Новый Год ",
                  " Праздник Новруз ",  " Ниндзы ",    " Роботы "},
    .difText = {{
        {"Никогда не играл Пинбол", "Будет легко выигрывать", "Легко", "Ваши удары будут опасными"},
        {"Иногда играю Пинбол", "Сбалансированная игра", "Нормально", "Золотая середина"},
        {"Я родился с Пинболом в руках", "Будет легко проигрывать", "Сложно", "Оппоненты будут опасными"},
    }},
    .tips = {
        "Закрытый уровень <color=orange>ОТКРОЕТСЯ</color> после выигрыша на предыдущем уровне",
        "Всегда можно <color=orange>ЗАНОВО ПРОЙТИ</color> игру, сделав сброс из меню настроек",
        "Игра кажется Вам слишком легким? <color=orange>УВЕЛИЧЬТЕ</color> уровень сложности",
        "Если не удается победить, попробуйте <color=orange>СНИЗИТЬ</color> уровень сложности",
        "Если игра зависает, отключите <color=orange>ЭФФЕКТЫ</color> из меню настроек",
        "После окончания времени при равных счетах, победителя определит <color=orange>ЗОЛОТОЙ ГОЛ</color>",
        "<color=orange>УПРАВЛЕНИЕ</color> рычагами производится касаниями на правую и левую часть экрана",
        "Когда все флаги одновременно будут подняты, сопернику сочтётся <color=orange>ОФСАЙД</color>",
        "В режиме <color=orange>ТУРБО</color>, мяч становится неудержимым!",
        "Концентрируйтесь не на офсайдах, а на забиваний <color=orange>ГОЛОВ</color>",
    },
};
static_assert(fillsEveryEntry(kRussian), "the Russian set leaves a text out, gives one twice or leaves one empty");

}  // namespace

const LanguageSet& Russian::texts() { return kRussian; }

void Russian::SetStringsToRus() { applyLanguage(kRussian); }

}  // namespace korvalo
