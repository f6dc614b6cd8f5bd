<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>KvadrelTab</name>
    <message>
        <source>not a range: X, START:STEP:STOP, START:STOP or START:STOP/N</source>
        <translation>это не диапазон: X, START:STEP:STOP, START:STOP или START:STOP/N</translation>
    </message>
    <message>
        <source>the step is zero</source>
        <translation>шаг равен нулю</translation>
    </message>
    <message>
        <source>the range is empty: the step leads away from STOP</source>
        <translation>диапазон пуст: шаг уводит от STOP</translation>
    </message>
    <message>
        <source>START:STOP/N needs N of at least 2 (one value is written X)</source>
        <translation>в START:STOP/N нужно N не меньше 2 (одно значение пишется просто X)</translation>
    </message>
    <message>
        <source>the range has too many values</source>
        <translation>в диапазоне слишком много значений</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>строк: %1</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>осталось %1</translation>
    </message>
    <message>
        <source>time left: …</source>
        <translation>осталось: …</translation>
    </message>
    <message>
        <source>Tables and plots of Kvadrel&apos;s R1 and R2 over ranges of α and β.

  kvadrel-tab [options] -a RANGE [-a RANGE]... [-b RANGE]...
  kvadrel-tab [options] -i FILE
  kvadrel-tab --help | --version</source>
        <translation>Таблицы и графики R1 и R2 программы Kvadrel на диапазонах α и β.

  kvadrel-tab [параметры] -a RANGE [-a RANGE]... [-b RANGE]...
  kvadrel-tab [параметры] -i FILE
  kvadrel-tab --help | --version</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Показать эту справку и выйти.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Показать версию и выйти.</translation>
    </message>
    <message>
        <source>Values of α: X, START:STEP:STOP, START:STOP or START:STOP/N. May be repeated.</source>
        <translation>Значения α: X, START:STEP:STOP, START:STOP или START:STOP/N. Можно повторять.</translation>
    </message>
    <message>
        <source>Values of β, as for -a; the default is 0. May be repeated.</source>
        <translation>Значения β, как для -a; по умолчанию 0. Можно повторять.</translation>
    </message>
    <message>
        <source>Read the pairs &quot;α β&quot; from FILE instead (&quot;-&quot;: standard input).</source>
        <translation>Читать пары «α β» из FILE («-» — стандартный ввод).</translation>
    </message>
    <message>
        <source>Write the table to FILE, which appears only once it is complete (&quot;-&quot;: standard output).</source>
        <translation>Записать таблицу в FILE; файл появляется, только когда готов целиком («-» — стандартный вывод).</translation>
    </message>
    <message>
        <source>Compute on N threads; the default is %1, the number of cores here.</source>
        <translation>Считать в N потоков; по умолчанию %1 — число ядер этой машины.</translation>
    </message>
    <message>
        <source>Draw R1 and R2 against α, a pair of curves for each β (at most %1), into FILE.svg, .png or .pdf (not on Windows). The table is then written only with -o.</source>
        <translation>Нарисовать R1 и R2 в зависимости от α, по паре кривых на каждое β (не больше %1), в FILE.svg, .png или .pdf (не в Windows). Таблица тогда пишется только с -o.</translation>
    </message>
    <message>
        <source>The plot&apos;s size in pixels (points for PDF); the default is 800x500.</source>
        <translation>Размер графика в пикселях (для PDF — в пунктах); по умолчанию 800x500.</translation>
    </message>
    <message>
        <source>Compute tables of more than %1 rows.</source>
        <translation>Вычислять таблицы, в которых больше %1 строк.</translation>
    </message>
    <message>
        <source>--plot needs the ranges -a and -b, not -i</source>
        <translation>--plot работает с диапазонами -a и -b, а не с -i</translation>
    </message>
    <message>
        <source>--plot draws at most %1 values of β, and this table has %2</source>
        <translation>--plot рисует не больше %1 значений β, а в этой таблице их %2</translation>
    </message>
    <message>
        <source>--plot draws from 2 to %1 values of α, and this table has %2</source>
        <translation>--plot рисует от 2 до %1 значений α, а в этой таблице их %2</translation>
    </message>
    <message>
        <source>the table has more rows than can be counted</source>
        <translation>в таблице больше строк, чем можно сосчитать</translation>
    </message>
    <message>
        <source>the table has %1 rows, more than %2; add --force to compute it</source>
        <translation>строк в таблице: %1, это больше %2; чтобы вычислить её, добавьте --force</translation>
    </message>
    <message>
        <source>-i takes the pairs from a file: it cannot be combined with -a or -b</source>
        <translation>-i берёт пары из файла, его нельзя сочетать с -a или -b</translation>
    </message>
    <message>
        <source>no values: give α with -a RANGE, or pairs with -i FILE (see --help)</source>
        <translation>нет значений: задайте α через -a RANGE или пары через -i FILE (см. --help)</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>не удаётся записать %1: %2</translation>
    </message>
    <message>
        <source>cannot write %1: the folder %2 does not allow it: %3</source>
        <translation>не удаётся записать %1: папка %2 этого не позволяет: %3</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>в стандартный вывод</translation>
    </message>
    <message>
        <source>R1, β = %1</source>
        <translation>R1, β = %1</translation>
    </message>
    <message>
        <source>R2, β = %1</source>
        <translation>R2, β = %1</translation>
    </message>
    <message>
        <source>With --plot: draw the legacy rule&apos;s relative errors R1/R1_exact − 1 and R2/R2_exact − 1 instead of R1 and R2.</source>
        <translation>С --plot: рисовать относительные погрешности старого правила R1/R1_exact − 1 и R2/R2_exact − 1 вместо R1 и R2.</translation>
    </message>
    <message>
        <source>--relative-error draws a plot: give --plot FILE too</source>
        <translation>--relative-error рисует график: укажите и --plot FILE</translation>
    </message>
    <message>
        <source>R1/R1_exact − 1 and R2/R2_exact − 1 against α</source>
        <translation>R1/R1_exact − 1 и R2/R2_exact − 1 в зависимости от α</translation>
    </message>
    <message>
        <source>R1 and R2 against α</source>
        <translation>R1 и R2 в зависимости от α</translation>
    </message>
    <message>
        <source>drawing failed</source>
        <translation>не удалось нарисовать</translation>
    </message>
    <message>
        <source>α = %1, β = %2: floating point overflow; R1 and R2 are missing in its row</source>
        <translation>α = %1, β = %2: переполнение порядка; R1 и R2 в этой строке нет</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>стандартный ввод</translation>
    </message>
    <message>
        <source>the line is longer than %1 bytes</source>
        <translation>строка длиннее %1 байт</translation>
    </message>
    <message>
        <source>-o and --plot name the same file</source>
        <translation>-o и --plot называют один и тот же файл</translation>
    </message>
    <message>
        <source>the table and the plot cannot go to one stream</source>
        <translation>таблица и график не могут идти в один поток</translation>
    </message>
    <message>
        <source>%1 is not a whole number of values</source>
        <translation>%1 — не целое число значений</translation>
    </message>
    <message>
        <source>%1 is beyond the largest number (about ±1.19e4932)</source>
        <translation>%1 вне диапазона: наибольшее число — около ±1.19e4932</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 — не число</translation>
    </message>
    <message>
        <source>%1 has a decimal comma; numbers take a full stop here: %2</source>
        <translation>в %1 десятичная запятая; здесь числа пишутся с точкой: %2</translation>
    </message>
    <message>
        <source>%1: %2 is not a whole number from %3 to %4</source>
        <translation>%1: %2 — не целое число от %3 до %4</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>--size: %1 is not WIDTHxHEIGHT from 200x150 to 20000x20000</source>
        <translation>--size: %1 — не ШИРИНАxВЫСОТА от 200x150 до 20000x20000</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>лишний аргумент %1</translation>
    </message>
    <message>
        <source>--plot: %1 does not end in .svg, .png or .pdf</source>
        <translation>--plot: %1 не оканчивается на .svg, .png или .pdf</translation>
    </message>
    <message>
        <source>--plot needs different values of α, and every α here is %1</source>
        <translation>для --plot нужны разные значения α, а здесь все α равны %1</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>expected two numbers, α and β, but found one field: %1</source>
        <translation>ожидались два числа, α и β, а найдено одно поле: %1</translation>
    </message>
    <message numerus="yes">
        <source>expected two numbers, α and β, but found %n fields: %1</source>
        <translation>
            <numerusform>ожидались два числа, α и β, а найдено %n поле: %1</numerusform>
            <numerusform>ожидались два числа, α и β, а найдено %n поля: %1</numerusform>
            <numerusform>ожидались два числа, α и β, а найдено %n полей: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>&apos;%1&apos;</source>
        <translation>«%1»</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>неизвестный параметр %1</translation>
    </message>
    <message>
        <source>ambiguous option %1: it could be %2</source>
        <translation>неоднозначный параметр %1: подходят %2</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 не принимает значения</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>для %1 нужно значение</translation>
    </message>
    <message>
        <source>Usage: kvadrel-tab [options]</source>
        <translation>Использование: kvadrel-tab [параметры]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Параметры:</translation>
    </message>
    <message>
        <source>%1: the file name is empty</source>
        <translation>%1: пустое имя файла</translation>
    </message>
    <message>
        <source>standard output is closed</source>
        <translation>стандартный вывод закрыт</translation>
    </message>
    <message>
        <source>standard input is closed</source>
        <translation>стандартный ввод закрыт</translation>
    </message>
    <message>
        <source>standard error is closed</source>
        <translation>стандартный поток ошибок закрыт</translation>
    </message>
    <message>
        <source>the numbers of the range span more than %1 decimal places</source>
        <translation>числа диапазона занимают больше %1 десятичных разрядов</translation>
    </message>
    <message>
        <source>--plot: PDF is not drawn on Windows; use .svg or .png</source>
        <translation>--plot: в Windows PDF не рисуется; используйте .svg или .png</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>не хватает памяти</translation>
    </message>
    <message>
        <source>unexpected failure: %1</source>
        <translation>непредвиденный сбой: %1</translation>
    </message>
    <message>
        <source>unexpected failure</source>
        <translation>непредвиденный сбой</translation>
    </message>
    <message>
        <source>--plot draws α only up to about ±1.8e308, and this table has %1</source>
        <translation>--plot рисует α только примерно до ±1.8e308, а в этой таблице есть %1</translation>
    </message>
    <message>
        <source>--plot draws α in double precision, too coarse for α from %1 to %2</source>
        <translation>--plot рисует α с двойной точностью, слишком грубой для α от %1 до %2</translation>
    </message>
    <message>
        <source>Add the columns R1_exact and R2_exact: the integrals themselves, correctly rounded, written as R1 and R2 are (-d too); --plot draws them as thin lines.</source>
        <translation>Добавить столбцы R1_exact и R2_exact: сами интегралы, правильно округлённые и записанные так же, как R1 и R2 (и с -d); --plot рисует их тонкими линиями.</translation>
    </message>
    <message>
        <source>1 row: the legacy rule&apos;s five digits differ from the integral&apos;s (at α = %1)</source>
        <translation>1 строка: пять цифр старого правила расходятся с цифрами интеграла (при α = %1)</translation>
    </message>
    <message numerus="yes">
        <source>%n rows: the legacy rule&apos;s five digits differ from the integral&apos;s (first at α = %1)</source>
        <translation>
            <numerusform>%n строка: пять цифр старого правила расходятся с цифрами интеграла (первая при α = %1)</numerusform>
            <numerusform>%n строки: пять цифр старого правила расходятся с цифрами интеграла (первая при α = %1)</numerusform>
            <numerusform>%n строк: пять цифр старого правила расходятся с цифрами интеграла (первая при α = %1)</numerusform>
        </translation>
    </message>
    <message>
        <source>R1_exact and R2_exact give the integral</source>
        <translation>R1_exact и R2_exact дают интеграл</translation>
    </message>
    <message>
        <source>--exact gives the integral</source>
        <translation>--exact даёт интеграл</translation>
    </message>
    <message>
        <source>R1_exact, β = %1</source>
        <translation>R1_exact, β = %1</translation>
    </message>
    <message>
        <source>R2_exact, β = %1</source>
        <translation>R2_exact, β = %1</translation>
    </message>
    <message>
        <source>--plot: cannot read the font %1: %2 (Liberation Sans comes with the package fonts-liberation2)</source>
        <translation>--plot: не удаётся прочитать шрифт %1: %2 (Liberation Sans входит в пакет fonts-liberation2)</translation>
    </message>
    <message>
        <source>--plot: the font %1 is not a TrueType font (Liberation Sans comes with the package fonts-liberation2)</source>
        <translation>--plot: шрифт %1 — не шрифт TrueType (Liberation Sans входит в пакет fonts-liberation2)</translation>
    </message>
    <message>
        <source>
RANGE is one value X; START:STEP:STOP, the values START + i*STEP for
i = 0, 1, ... up to STOP, as in Octave (0:0.1:1 is 0, 0.1, ..., 1; a negative
STEP counts down), each the exact decimal rounded once (0:0.01:0.1 has 0.05
itself, 0:0.001:1 ends at 1); START:STOP, with a step of 1; or START:STOP/N,
N values from START to STOP, both included. The table has a row for every pair
(α, β), β in the outer loop. Tables of more than %1 rows need --force.

FILE holds one pair &quot;α β&quot; per line, separated by blanks; blank lines and lines
that start with # are skipped; &quot;-&quot; is standard input.

Numbers are read and written with a full stop as the decimal mark, whatever
the locale, and the table does not depend on -j: the same command gives the
same bytes everywhere. By default every number is the shortest text that reads
back to the exact 80-bit value; -d changes R1 and R2 only. A row whose
calculation fails keeps its place with R1 and R2 missing, as each format writes
a missing value (see Formats).

R1 and R2 are the window&apos;s: the legacy midpoint rule. Rounded to five digits,
they are those of the integrals over [0, 2π] up to about α = 4955 (β = 0);
from there they miss them: to five digits first at α ≈ 4956, to three at
α ≈ 4976, to two at α ≈ 4988. After a table in which some rows&apos; five-digit
texts (-d 5) of R1 or R2 differ from those of the integrals, a line on
standard error gives their count and the first α among them; after any
other table, none. The table and the exit status stay as they are. --exact
adds the integrals as the columns R1_exact and R2_exact, there where R1 and
R2 overflow too.

Exit status:
  0    every row was computed and written
  1    some rows failed (R1 and R2 missing) or some input lines could not be
       read (skipped); each is named on standard error
  2    usage error: a bad option or range, or a table refused; nothing done
  3    a file could not be read or written (a full disk, for example)
  4    the run failed in an unexpected way (out of memory, for example)
  130  interrupted (Ctrl-C): the rows written are complete, and a file named
       with -o or --plot is not created
A closed output pipe (| head) ends the run quietly, as it ends other tools.
</source>
        <translation>
RANGE — одно значение X; START:STEP:STOP — значения START + i*STEP для
i = 0, 1, ... до STOP, как в Octave (0:0.1:1 — это 0, 0.1, ..., 1; при
отрицательном STEP счёт идёт вниз), каждое — точная десятичная дробь,
округлённая один раз (в 0:0.01:0.1 есть само 0.05, 0:0.001:1 кончается на 1);
START:STOP — то же с шагом 1; START:STOP/N — N значений от START до STOP, оба
конца включительно. В таблице есть строка для каждой пары (α, β), внешний
цикл — по β. Таблицы, в которых больше %1 строк, вычисляются только
с --force.

В FILE по одной паре «α β» в строке, через пробел; пустые строки и строки,
начинающиеся с #, пропускаются; «-» — стандартный ввод.

Числа читаются и пишутся с точкой как десятичным знаком при любой локали,
и таблица не зависит от -j: одна и та же команда везде даёт одни и те же байты.
По умолчанию каждое число записано кратчайшим текстом, который читается обратно
в то же 80-битное значение; -d меняет только R1 и R2. Строка, расчёт которой
не удался, остаётся на своём месте без R1 и R2: недостающее значение каждый
из форматов пишет по-своему (см. «Форматы»).

R1 и R2 — те же, что в окне: по старому правилу средних точек. Округлённые
до пяти цифр, они совпадают с интегралами по [0, 2π] примерно до α = 4955
(при β = 0), а дальше расходятся с ними: в пяти цифрах впервые при α ≈ 4956,
в трёх — при α ≈ 4976, в двух — при α ≈ 4988. После таблицы, в которой
пятизначные тексты (-d 5) R1 или R2 некоторых строк отличаются от текстов
интегралов, строка в stderr называет число таких строк и первое такое α;
после любой другой таблицы её нет. Таблица и код завершения от этого не
меняются. --exact добавляет интегралы столбцами R1_exact и R2_exact, и там,
где R1 и R2 переполняются.

Код завершения:
  0    все строки вычислены и записаны
  1    расчёт некоторых строк не удался (R1 и R2 нет) или некоторые строки
       входного файла не прочитаны (пропущены); каждая названа в stderr
  2    ошибка вызова: неверный параметр или диапазон либо таблица отклонена;
       ничего не сделано
  3    файл не удалось прочитать или записать (например, диск полон)
  4    работа сорвалась непредвиденно (например, не хватило памяти)
  130  прервано (Ctrl-C): записанные строки полны, а файл, названный в -o
       или --plot, не создаётся
Закрытый канал вывода (| head) тихо завершает работу, как и у других программ.
</translation>
    </message>
    <message>
        <source>Formats:</source>
        <translation>Форматы:</translation>
    </message>
    <message>
        <source>Output format, one of %1 (see Formats below); the default is the first.</source>
        <translation>Формат вывода, один из: %1 (см. «Форматы» ниже); по умолчанию первый.</translation>
    </message>
    <message>
        <source>Write R1 and R2 with N significant digits (1 to 18); -d 5 gives the window&apos;s texts; every other N is rounded once from the exact value (not with %1).</source>
        <translation>Писать R1 и R2 с N значащими цифрами (от 1 до 18); -d 5 даёт тексты окна; любое другое N округляется один раз от точного значения (не для %1).</translation>
    </message>
    <message>
        <source>Write a comma as the decimal mark, and &apos;;&apos; between csv fields (not with %1).</source>
        <translation>Писать запятую как десятичный знак и «;» между полями csv (не для %1).</translation>
    </message>
    <message>
        <source>-f: unknown format %1; the formats are %2</source>
        <translation>-f: неизвестный формат %1; есть форматы %2</translation>
    </message>
    <message>
        <source>%1 does not go with %2: %3</source>
        <translation>%1 несовместим с %2: %3</translation>
    </message>
    <message>
        <source>-f %1 writes its header last, so only into a file named with -o: not to standard output, a pipe, a terminal or a device</source>
        <translation>-f %1 пишет заголовок последним, поэтому только в файл, названный в -o: не в стандартный вывод, канал, терминал или устройство</translation>
    </message>
    <message>
        <source>Tab-separated text: a header line with the columns alpha, beta, R1, R2, then a line per row; a missing value is NaN.</source>
        <translation>Текст с табуляциями между полями: строка заголовка со столбцами alpha, beta, R1, R2, затем по строке на каждую строку таблицы; недостающее значение — NaN.</translation>
    </message>
    <message>
        <source>Comma-separated values as in RFC 4180 (lines end in CRLF), with the same header; &apos;;&apos; between the fields with --decimal-comma; a missing value is an empty field.</source>
        <translation>Значения через запятую по RFC 4180 (строки кончаются на CRLF), с тем же заголовком; с --decimal-comma между полями «;»; недостающее значение — пустое поле.</translation>
    </message>
    <message>
        <source>For gnuplot: # comments with the version, the method and the columns, then the fields separated by spaces, a blank line between β blocks; a missing value is NaN.</source>
        <translation>Для gnuplot: комментарии # с версией, методом и столбцами, затем поля через пробел, пустая строка между блоками с разными β; недостающее значение — NaN.</translation>
    </message>
    <message>
        <source>A JSON object per row, its keys the columns&apos; names; a missing value is null.</source>
        <translation>По объекту JSON на каждую строку таблицы, его ключи — имена столбцов; недостающее значение — null.</translation>
    </message>
    <message>
        <source>JSON numbers take a full stop</source>
        <translation>в JSON числа пишутся с точкой</translation>
    </message>
    <message>
        <source>numpy&apos;s .npy file, for numpy.load: a structured array with a field for each column, the 80-bit values themselves as longdouble (&lt;f16, x86-64&apos;s); a missing value is NaN. Only into a file named with -o: its header, written last, holds the count of rows.</source>
        <translation>Файл .npy самого numpy, для numpy.load: структурированный массив с полем для каждого столбца, сами 80-битные значения как longdouble (&lt;f16, как на x86-64); недостающее значение — NaN. Только в файл, названный в -o: его заголовок, записанный последним, содержит число строк.</translation>
    </message>
    <message>
        <source>it holds the 80-bit values themselves, not their texts</source>
        <translation>в нём сами 80-битные значения, а не их тексты</translation>
    </message>
</context>
</TS>
