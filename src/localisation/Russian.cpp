/*
 * Keeps the Russian texts in one compile-time constant: interface strings by key, six team names,
 * three difficulty descriptions of four strings each, and ten gameplay tips. A static assertion
 * examines that constant during the build. At run time one method hands it to applyLanguage, which
 * fills the string table, and the other returns it by reference for reading. Both use the same
 * object, so the texts that are compared are also the texts that are applied.
 */
#include "localisation/Russian.h"

#include "localisation/LanguageSet.h"

namespace korvalo {
namespace {

// Spaces, line breaks and markup belong to the texts. " мин." starts with a space and "Игрок "
// ends with one, so whatever is joined there needs no space of its own. A size or color tag has to
// be closed inside its own string. The 16 in teamNameFull is plain text and must be edited by hand
// if the limit changes. The difText rows run easy, normal, hard, with the level's name third in
// each row. Adjacent literals without a comma merge into one string: aboutGame uses this on
// purpose, but a comma lost between two tips would join them.
constexpr LanguageSet kRussian{
    .texts = {{
        {LangKey::startSP_ButtonText, "1  ИГРОК"},
        {LangKey::startMP_ButtonText, "2  ИГРОКА"},
        {LangKey::exitButtonText, "Выход"},
        {LangKey::teamNameEmptyMessage, "Введите имя команды и\nнажмите Подтвердить"},
        {LangKey::teamnamebox, "имя команды"},
        {LangKey::teamNameFull, "Имя заполнено: 16 символов"},
        {LangKey::namebox0, "Введите имя 1-го игрока"},
        {LangKey::namebox1, "Введите имя 2-го игрока"},
        {LangKey::minute, " мин."},
        {LangKey::confirm, "ПОДТВЕРДИТЬ"},
        {LangKey::back, "Назад"},
        {LangKey::continuegame, "ПРОДОЛЖИТЬ"},
        {LangKey::mainmenu, "Главное Меню"},
        {LangKey::mpLockMessage, "Чтобы разблокировать 'Игру для двоих',\nЗавершите 'Одиночную игру'"},
        {LangKey::mpUNLOCKED_Message, "'Игру для двоих' разблокирована"},
        {LangKey::player, "Игрок "},
        {LangKey::loadingText, "Загружается . . ."},
        {LangKey::emailSubjectText, "Об игре Korvalo 2"},
        {LangKey::yes, "ДА"},
        {LangKey::no, "НЕТ"},
        {LangKey::next, "СЛЕДУЮЩИЙ"},
        {LangKey::replayMatch, "ИГРАТЬ СНОВА"},
        {LangKey::chooseLevel, "ВЫБРАТЬ УРОВЕНЬ"},
        {LangKey::nextLevel, "СЛЕДУЮЩИЙ УРОВЕНЬ"},
        {LangKey::exitconfirm, "Покинуть Игру?"},
        {LangKey::restartconfirm, "Начать Игру Снова?"},
        {LangKey::mmenuconfirm, "Выйти в\n Главное Меню?"},
        {LangKey::resetConfirm, "Сбросить прогресс?"},
        {LangKey::goldenBoard, "Золотой Гол"},
        {LangKey::gameEndedBoard, "Матч\nЗавершился"},
        {LangKey::optionToggleText, "Показать\nпри запуске"},
        {LangKey::menuButton, "МЕНЮ"},
        {LangKey::rateInstruction, "Чтобы написать отзыв,\nспуститесь немного вниз"},
        {LangKey::timeScaleText, "Масштаб времени:  "},
        {LangKey::rateButtonText, "СКАЗАТЬ\nАВТОРУ\n<size=45>СПАСИБО</size>"},
        {LangKey::emailButtonText, "<size=34>СООБЩИТЬ</size>\n<size=38>ОБ ОШИБКЕ</size>"},
        {LangKey::linkFailed, "Не удалось открыть ссылку"},
        {LangKey::screenIdleWarning,
         "В этом режиме экран не будет выключатся.\nПри длительном использовании батарея может разряжаться."},
        {LangKey::shareText, "Скачать\nKorvalo 2\nиз Google Play:\n"},
        {LangKey::goalText, "ГОЛ ! ! !"},
        {LangKey::devModeEnabled, "Включен режим Разработчика"},
        {LangKey::unlocked, "Следующий уровень Разблокирован"},
        {LangKey::aboutGame,
         "Короткая инструкция:\n* Каждая победа открывает следующий закрытый уровень.\n* После открытия "
         "последнего уровня, открывается Игра для двоих.\n* Если игра понравится, можете оценить игру 5 "
         "звездами на Google Play"},
        {LangKey::devDesign, "Разработка, дизайн и все остальное:"},
        {LangKey::thanks,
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
// This needs kRussian to stay constexpr, since a static assertion can only read constant data. A
// new LangKey therefore needs its Russian text in the same change, or the build stops here instead
// of a blank label turning up in the game.
static_assert(fillsEveryEntry(kRussian), "the Russian set leaves out, repeats or empties a text");

}  // namespace

// The constant has static storage, so the reference stays valid for the whole run. Callers that
// read its members must include LanguageSet.h, because the class header only declares the type.
const LanguageSet& Russian::texts() { return kRussian; }

// Passes on the whole set without choosing entries, so a new text needs no change here.
void Russian::SetStringsToRus() { applyLanguage(kRussian); }

}  // namespace korvalo
