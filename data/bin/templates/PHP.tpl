object TTemplatePopup
  Templates = <
    item
      Name = 'arr'
      Description = 'array assignment'
      Code.Strings = (
        '$| = [];')
    end
    item
      Name = 'class'
      Description = 'class declaration'
      Code.Strings = (
        'class |'
        '{'
        '    '
        '}')
    end
    item
      Name = 'dowhile'
      Description = 'do-while loop'
      Code.Strings = (
        'do {'
        '    |'
        '} while ();')
    end
    item
      Name = 'echo'
      Description = 'echo a value'
      Code.Strings = (
        'echo |;')
    end
    item
      Name = 'for'
      Description = 'for loop'
      Code.Strings = (
        'for ($i = 0; $i < |; $i++) {'
        '    '
        '}')
    end
    item
      Name = 'foreach'
      Description = 'foreach loop over values'
      Code.Strings = (
        'foreach (| as $value) {'
        '    '
        '}')
    end
    item
      Name = 'foreachk'
      Description = 'foreach loop over keys and values'
      Code.Strings = (
        'foreach (| as $key => $value) {'
        '    '
        '}')
    end
    item
      Name = 'func'
      Description = 'function declaration'
      Code.Strings = (
        'function |()'
        '{'
        '    '
        '}')
    end
    item
      Name = 'if'
      Description = 'if statement'
      Code.Strings = (
        'if (|) {'
        '    '
        '}')
    end
    item
      Name = 'ife'
      Description = 'if-else statement'
      Code.Strings = (
        'if (|) {'
        '    '
        '} else {'
        '    '
        '}')
    end
    item
      Name = 'pubf'
      Description = 'public method'
      Code.Strings = (
        'public function |()'
        '{'
        '    '
        '}')
    end
    item
      Name = 'switch'
      Description = 'switch statement'
      Code.Strings = (
        'switch (|) {'
        '    case 1:'
        '        break;'
        '    default:'
        '        break;'
        '}')
    end
    item
      Name = 'try'
      Description = 'try-catch block'
      Code.Strings = (
        'try {'
        '    |'
        '} catch (Exception $e) {'
        '    '
        '}')
    end
    item
      Name = 'while'
      Description = 'while loop'
      Code.Strings = (
        'while (|) {'
        '    '
        '}')
    end>
end
