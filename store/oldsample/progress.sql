-- The learning progress of an "old installation": applied on top of the sample words to make the
-- database that the user data importer exports from. About half the words have been shown, with
-- levels that follow how often; some carry the learner's own notes and meanings, and one word
-- exists only here (an import appends it to a new database).

UPDATE Words SET ShowCount = CASE WHEN rowid % 2 = 0 THEN 1 + (rowid * 7) % 23 ELSE 0 END;
UPDATE Words SET LearnLevel = CASE WHEN ShowCount >= 15 THEN 'A'
                                   WHEN ShowCount >= 6 THEN 'B'
                                   ELSE 'C' END
 WHERE ShowCount > 0;

-- Notes the learner wrote.
UPDATE Words SET MemoryHelp = 'my note: ad- towards + vers turn: things turn against you', IsChanged = 1
 WHERE Word = 'adversity';
UPDATE Words SET MemoryHelp = 'my note: bene = good, like "benefit"', IsChanged = 1
 WHERE Word = 'benevolent';
UPDATE Words SET MemoryHelp = 'my note: circum- around + spect look: look all around first',
                 IsChanged = 1
 WHERE Word = 'circumspect';
UPDATE Words SET MemoryHelp = '', IsChanged = 1 WHERE Word = 'credulous';
UPDATE Words SET MemoryHelp = NULL WHERE Word = 'credible';
UPDATE Words SET EnglishMeanings = 'hard to see through at once; very insightful (my own words)',
                 NativeMeanings = '有洞察力的；敏锐的（我的解释）', IsChanged = 1
 WHERE Word = 'perspicacious';

-- A word the learner added to the old installation.
INSERT INTO Words (Word, WaveFileName, Length, ReverseWord, EnglishMeanings, NativeMeanings,
                   MemoryHelp, LearnLevel, ShowCount, IsChanged, IsInUserList1)
VALUES ('serendipity', 'serendipity.wav', 11, 'ytipidneres',
        'the luck of finding good things by chance', '意外发现珍奇事物的本领；机缘凑巧',
        'my note: Serendip, old name of Sri Lanka', 'B', 7, 1, 1);
